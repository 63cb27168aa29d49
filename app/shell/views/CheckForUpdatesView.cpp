/*
 * Couples a menu action to the updater through a view model that says when a check is possible.
 */
#include "app/shell/views/CheckForUpdatesView.h"

#include "app/shell/CheckForUpdatesViewModel.h"
#include "app/shell/Updater.h"

namespace vantle {

CheckForUpdatesView::CheckForUpdatesView(Updater& updater, QObject* parent)
    : QAction(QStringLiteral("Check for &Updates…"), parent),
      checkForUpdatesViewModel_(new CheckForUpdatesViewModel(updater, this))
{
    // On macOS this role moves the item into the application menu.
    setMenuRole(QAction::ApplicationSpecificRole);
    setEnabled(checkForUpdatesViewModel_->canCheckForUpdates.get());
    checkForUpdatesViewModel_->canCheckForUpdates.sink(this, [this](const bool& can) { setEnabled(can); });
    // The updater is held by reference, so it must outlive this action.
    connect(this, &QAction::triggered, this, [&updater] { updater.checkForUpdates(); });
}

} // namespace vantle
