#include "app/shell/views/DesktopHUDMenu.h"

namespace vantle {

DesktopHUDMenu::DesktopHUDMenu(QObject* parent) : QObject(parent) {}

void DesktopHUDMenu::addItems(QMenu*) {}

} // namespace vantle
