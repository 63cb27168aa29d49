#include "app/control/StreamDeckListener.h"

#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingStreamDeckListener final : public StreamDeckListener {
public:
    LoggingStreamDeckListener() { logLine(QStringLiteral("StreamDeckListener (not built): asked to listen")); }
};

} // namespace

template <>
std::unique_ptr<StreamDeckListener> SharedService<StreamDeckListener>::makeStandIn()
{
    return std::make_unique<LoggingStreamDeckListener>();
}

} // namespace vantle
