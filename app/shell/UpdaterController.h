// Owns the updater for the life of the process.
#pragma once

#include "app/shell/Updater.h"

namespace vantle {

class UpdaterController {
public:
    UpdaterController(bool startingUpdater, UpdateFeedDelegate* updaterDelegate);

    Updater& updater() { return updater_; }

private:
    Updater updater_;
};

} // namespace vantle
