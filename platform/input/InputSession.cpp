#include "platform/input/InputSession.h"

#include <cstdlib>
#include <cstring>

namespace vantle {

InputSession::Kind InputSession::of(const char* waylandDisplay, const char* sessionType)
{
    if (waylandDisplay && *waylandDisplay) return Kind::wayland;
    if (sessionType && std::strcmp(sessionType, "wayland") == 0) return Kind::wayland;
    return Kind::x11;
}

InputSession::Kind InputSession::current()
{
    static const Kind kind = of(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
    return kind;
}

} // namespace vantle
