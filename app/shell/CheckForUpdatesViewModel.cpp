/*
 * Reads the updater's flag once before subscribing, so the starting value does not depend on the
 * subscription reporting it.
 */
#include "app/shell/CheckForUpdatesViewModel.h"

#include "app/shell/Updater.h"

namespace vantle {

CheckForUpdatesViewModel::CheckForUpdatesViewModel(Updater& updater, QObject* parent) : ObservableObject(parent)
{
    canCheckForUpdates = updater.canCheckForUpdates.get();
    updater.canCheckForUpdates.sink(this, [this](const bool& can) { canCheckForUpdates = can; });
}

} // namespace vantle
