// Lets a dashboard view redraw when the shared slide service announces a change. The
// slide renderer publishes its changes; a stand-in that publishes none is never followed.
#pragma once

#include <functional>

class QWidget;

namespace vantle {

class SlideServiceFollower {
public:
    // Calls `refresh` on each change for as long as `view` lives.
    static void follow(QWidget* view, std::function<void()> refresh);
};

} // namespace vantle
