#include "app/shell/Updater.h"

#include "app/shell/UpdateFeedDelegate.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"

namespace vantle {

Updater::Updater(UpdateFeedDelegate* delegate, QObject* parent) : ObservableObject(parent), delegate_(delegate)
{
    // The feed address is a setting; follow it so the menu item enables as soon as one
    // is configured.
    connect(&Defaults::standard(), &Defaults::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String("update-feed-url")) refreshCanCheck();
    });
}

void Updater::start()
{
    started_ = true;
    refreshCanCheck();
}

void Updater::checkForUpdates()
{
    if (!canCheckForUpdates.get()) return;
    logLine(QStringLiteral("Updater: check for updates requested at ") + delegate_->feedURLStringForUpdater());
}

void Updater::refreshCanCheck()
{
    const bool can = started_ && delegate_ && !delegate_->feedURLStringForUpdater().isEmpty();
    if (can != canCheckForUpdates.get()) canCheckForUpdates = can;
}

} // namespace vantle
