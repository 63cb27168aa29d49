// The application's "show the settings window" command, for views that offer a way into
// the settings without knowing the application object: the application installs what
// opens its settings window when it starts; before that, or after an empty install,
// asking for it does nothing. Main thread.
#pragma once

#include <functional>

namespace vantle {

class SettingsWindowCommand {
public:
    static void install(std::function<void()> show);
    // Opens the settings window, or brings it to the front.
    static void show();
};

} // namespace vantle
