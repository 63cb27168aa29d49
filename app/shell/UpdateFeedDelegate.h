// Tells the updater where the update feed lives. The address is a setting
// ("update-feed-url"); while it is empty there is nothing to check.
#pragma once

#include <QString>

namespace vantle {

class UpdateFeedDelegate {
public:
    static UpdateFeedDelegate& shared();

    QString feedURLStringForUpdater() const;

private:
    UpdateFeedDelegate() = default;
};

} // namespace vantle
