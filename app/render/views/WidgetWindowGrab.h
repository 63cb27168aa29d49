// Takes pictures of the program's widget windows for the renderer, as Qt draws them.
#pragma once

namespace vantle {

class WidgetWindowGrab {
public:
    static void install();
};

} // namespace vantle
