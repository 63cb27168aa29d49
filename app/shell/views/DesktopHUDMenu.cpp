#include "app/shell/views/DesktopHUDMenu.h"

#include "app/shell/views/WindowState.h"

#include <QAction>
#include <QMenu>

namespace vantle {

DesktopHUDMenu::DesktopHUDMenu(QObject* parent) : DesktopHUDMenu(WindowState::shared(), parent) {}

DesktopHUDMenu::DesktopHUDMenu(WindowState& windowState, QObject* parent) : QObject(parent), windowState_(windowState) {}

void DesktopHUDMenu::addItems(QMenu* menu)
{
    menu->addSeparator();
    showWindow_ = menu->addAction(QStringLiteral("Show &Teleprompter Window (HUD)"));
    showWindow_->setCheckable(true);
    showWindow_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    // The check mark only mirrors the stored flag: choosing the item toggles the window,
    // and the mark follows what the window state then says.
    const auto mirror = [this] { showWindow_->setChecked(windowState_.teleprompterWindowVisible.get()); };
    connect(showWindow_, &QAction::triggered, this, [this, mirror] {
        windowState_.toggleTeleprompterWindow();
        mirror();
    });
    connect(&windowState_, &ObservableObject::changed, showWindow_, mirror);
    mirror();
}

} // namespace vantle
