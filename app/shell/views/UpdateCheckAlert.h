// The alert that shows the outcome of an update check: the release offered, with a button
// to its download page, "up to date", or why the check failed. It does not block.
#pragma once

#include "app/shell/Updater.h"

namespace vantle {

class UpdateCheckAlert {
public:
    static void show(const Updater::CheckResult& result);
};

} // namespace vantle
