// What the shell asks of the keystroke sender, which posts a key press to another running
// application, and what a keystroke trigger's editor tells about where its keys go. The
// input layer installs the real sender; until then a stand-in logs each request.
#pragma once

#include "platform/core/SharedService.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vantle {

class KeystrokeSender : public QObject, public SharedService<KeystrokeSender> {
    Q_OBJECT
public:
    ~KeystrokeSender() override = default;

    // The sender for this desktop session (InputSession): XTest on X11, the RemoteDesktop
    // portal on Wayland.
    static std::unique_ptr<KeystrokeSender> forSession();

    // Posts `keystroke` (modifier glyphs followed by a key name) to the running
    // application with that bundle identifier. False when it does not run or the key is
    // unknown.
    virtual bool send(const QString& keystroke, const QString& bundleIdentifier) = 0;

    // Gets the desktop ready to take keystrokes where it asks the user first, so that it
    // asks while a trigger is being set up rather than when it fires. Nothing elsewhere.
    virtual void prepare() {}
    // What a keystroke trigger's editor says about delivery on this desktop: why keys
    // cannot be sent, or where they go when that is not the chosen application. Empty
    // where they go to the chosen application as the editor shows it.
    virtual QString deliveryNotice() const { return {}; }

signals:
    // After deliveryNotice() changed.
    void deliveryNoticeChanged();
};

template <>
std::unique_ptr<KeystrokeSender> SharedService<KeystrokeSender>::makeStandIn();

} // namespace vantle
