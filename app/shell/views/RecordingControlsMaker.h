// The recording controls of program output, for the shell's windows that show them (the
// menu-bar item's popover, the teleprompter window). Program output installs the maker
// at start-up; until it does, those windows show no recording controls. Main thread.
#pragma once

#include <functional>

class QWidget;

namespace vantle {

class RecordingControlsMaker {
public:
    // How the controls' buttons are labelled: title and icon, or the icon alone (with the
    // title as its tool tip) where room is short.
    enum class LabelStyle { titleAndIcon, iconOnly };
    using Maker = std::function<QWidget*(LabelStyle style, QWidget* parent)>;

    // An empty maker takes the controls out again.
    static void install(Maker maker);
    // New controls without a start-presenting document; nullptr while none is installed.
    static QWidget* make(LabelStyle style, QWidget* parent);
};

} // namespace vantle
