/*
 * Keeps the stored visibility flag and the controller that owns the teleprompter window in step. A
 * toggle either makes a controller and sets the flag, or closes the window, drops the controller
 * and clears it. Constructing the state makes no controller, even where the stored flag is true.
 */
#include "app/shell/views/WindowState.h"

#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/TeleprompterWindowController.h"
#include "platform/core/Defaults.h"
#include "platform/dispatch/MainQueue.h"

namespace vantle {

WindowState& WindowState::shared()
{
    // Never deleted, so the shared state's destructor does not run at exit.
    static auto* instance = new WindowState(Defaults::standard());
    return *instance;
}

WindowState::WindowState(Defaults& store, QObject* parent)
    : ObservableObject(parent),
      teleprompterWindowVisible(this, store, QStringLiteral("teleprompter-visible"), false)
{
}

WindowState::~WindowState() { delete controller_.data(); }

void WindowState::setTeleprompterWindowController(TeleprompterWindowController* controller)
{
    // Without this, setting the held controller again would schedule it for deletion while it
    // stays in use.
    if (controller_ == controller) return;
    if (controller_) controller_->deleteLater();
    controller_ = controller;
}

bool WindowState::toggleTeleprompterWindow(std::optional<bool> show)
{
    MainQueue::precondition("WindowState::toggleTeleprompterWindow");
    // With a window open, none or false closes it; true matches neither branch and only raises it.
    if (controller_ && show != true) {
        // Closing tells this state through the controller, which drops itself.
        if (TeleprompterWindow* window = controller_->window()) window->close();
        // Does nothing if closing has already cleared the controller.
        setTeleprompterWindowController(nullptr);
        teleprompterWindowVisible.set(false);
    } else if (!controller_ && show != false) {
        setTeleprompterWindowController(new TeleprompterWindowController(*this));
        teleprompterWindowVisible.set(true);
    }
    // Brought to the front only: the window never takes the keyboard focus, so it is not
    // activated either.
    if (controller_)
        if (TeleprompterWindow* window = controller_->window()) window->raise();
    return teleprompterWindowVisible.get();
}

} // namespace vantle
