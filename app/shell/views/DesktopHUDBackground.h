// What the desktop HUD shows behind the teleprompter text: nothing (a transparent window)
// or the program feed in a program tile, which then carries the teleprompter text itself.
// The program output installs the background; until it does, the HUD stays transparent.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/SharedService.h"

class QWidget;

namespace vantle {

class DesktopHUDBackground : public ObservableObject, public SharedService<DesktopHUDBackground> {
    Q_OBJECT
public:
    // Whether the HUD shows the program feed now; a change is announced with changed().
    virtual bool showsProgramFeed() const = 0;
    // A new program tile for the teleprompter window.
    virtual QWidget* makeProgramTile(QWidget* parent) = 0;

    // No stand-in: until the program output installs a background, installed() is null and
    // the HUD stays transparent, so there is nothing for shared() to hand out.
    static DesktopHUDBackground& shared() = delete;

protected:
    using ObservableObject::ObservableObject;
};

} // namespace vantle
