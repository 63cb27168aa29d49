/*
 * Starts the updater during construction only if asked; until started, it refuses checks.
 */
#include "app/shell/UpdaterController.h"

namespace vantle {

UpdaterController::UpdaterController(bool startingUpdater, UpdateFeedDelegate* updaterDelegate)
    : updater_(updaterDelegate)
{
    if (startingUpdater) updater_.start();
}

} // namespace vantle
