// The process-wide state of the floating teleprompter window: whether it is shown
// (stored under "teleprompter-visible", so a restart brings it back) and the controller
// of the window while it exists. Main thread only.
#pragma once

#include "app/shell/PublishedAppStorage.h"
#include "app/shell/views/TeleprompterWindowController.h"
#include "platform/core/ObservableObject.h"

#include <QPointer>

#include <optional>

namespace vantle {

class Defaults;

class WindowState : public ObservableObject {
    Q_OBJECT
public:
    static WindowState& shared();

    explicit WindowState(Defaults& store, QObject* parent = nullptr);
    ~WindowState() override;

    PublishedAppStorage<bool> teleprompterWindowVisible;

    // The controller of the open window; none while the window is closed.
    TeleprompterWindowController* teleprompterWindowController() const { return controller_; }
    // Takes `controller` (the state owns it); the one held before is destroyed once
    // control returns to the event loop, since it may be the caller.
    void setTeleprompterWindowController(TeleprompterWindowController* controller);

    // true shows the window, false closes it, none toggles; a shown window is brought
    // to the front. Returns the stored visibility flag.
    bool toggleTeleprompterWindow(std::optional<bool> show = std::nullopt);

private:
    QPointer<TeleprompterWindowController> controller_;
};

} // namespace vantle
