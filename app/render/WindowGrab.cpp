/*
 * Supplies the default that takes no picture: whatever object it is given, the answer is a null
 * image.
 */
#include "app/render/WindowGrab.h"

namespace vantle {

namespace {

class NoWindowGrab final : public WindowGrab {
public:
    QImage picture(QObject*) override { return {}; }
};

} // namespace

template <>
std::unique_ptr<WindowGrab> SharedService<WindowGrab>::makeStandIn()
{
    return std::make_unique<NoWindowGrab>();
}

} // namespace vantle
