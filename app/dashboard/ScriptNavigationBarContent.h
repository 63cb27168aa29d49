// Gives every script navigation bar the dashboard's pieces: the next slide label inside
// the main button while the bar's document is live, and the start-time editor beside
// "Start" otherwise. The composition root calls install() once at start-up.
#pragma once

namespace vantle {

class ScriptNavigationBarContent {
public:
    static void install();
};

} // namespace vantle
