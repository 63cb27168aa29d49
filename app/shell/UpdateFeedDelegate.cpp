/*
 * Reads the feed address from the settings anew on each call, so a changed setting takes effect
 * without a restart.
 */
#include "app/shell/UpdateFeedDelegate.h"

#include "platform/core/Defaults.h"

namespace vantle {

UpdateFeedDelegate& UpdateFeedDelegate::shared()
{
    static auto* instance = new UpdateFeedDelegate;
    return *instance;
}

QString UpdateFeedDelegate::feedURLStringForUpdater() const
{
    return Defaults::standard().stringValue(QStringLiteral("update-feed-url"));
}

} // namespace vantle
