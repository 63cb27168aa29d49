/*
 * Runs one update check at a time and reports how it ended. checkForUpdates() validates the
 * address, downloads the feed with a size limit, has it parsed and compares it with the installed
 * version. Failures and successes alike go through finishCheck(), which ends the check, logs the
 * result and hands it to the presenter. refreshCanCheck() derives canCheckForUpdates from the
 * started flag, the running check and the address, so it has to run after any of these changes.
 */
#include "app/shell/Updater.h"

#include "app/shell/Bundle.h"
#include "app/shell/UpdateFeedDelegate.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"

#include "app/services/StudioWebsiteClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace vantle {

Updater::Updater(UpdateFeedDelegate* delegate, QObject* parent)
    : ObservableObject(parent), delegate_(delegate), installedVersion_(Bundle::shortVersionString())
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
    // A true value implies a delegate, because refreshCanCheck() tests for one, so the next line
    // can use the pointer without a test of its own.
    if (!canCheckForUpdates.get()) return;
    const QString feed = delegate_->feedURLStringForUpdater();
    logLine(QStringLiteral("Updater: check for updates requested at ") + feed);
    const QUrl url(feed, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        finishCheck({CheckResult::Kind::failed, std::nullopt, QStringLiteral("The update feed address is not a web address.")});
        return;
    }
    // Anyone on the way can forge a plain http answer, and with it the release offered and
    // the page it links to.
    if (!StudioWebsiteClient::keepsTrafficPrivate(url)) {
        finishCheck({CheckResult::Kind::failed, std::nullopt,
                     QStringLiteral("The update feed address starts with http://, which anyone on the network could "
                                    "answer. Use an https:// address (plain http is accepted only for a feed on this "
                                    "computer).")});
        return;
    }
    checking_ = true;
    refreshCanCheck();
    if (!network_) network_ = new QNetworkAccessManager(this);

    QNetworkRequest request(url);
    // In milliseconds. A stalled transfer ends in the error branch below, which clears checking_;
    // without a timeout a silent server could keep further checks disabled.
    request.setTransferTimeout(30 * 1000);
    request.setRawHeader("User-Agent", (Bundle::name() + u'/' + Bundle::shortVersionString()).toUtf8());
    QNetworkReply* reply = network_->get(request);
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLarge] {
        if (*tooLarge) return;
        // Counts the bytes kept so far plus those waiting: 1,000,000 kept and 48,577 waiting make
        // 1,048,577, one over the limit, so the reply is aborted. Exactly 1,048,576 still passes.
        if (body->size() + reply->bytesAvailable() > maximumFeedSize) {
            *tooLarge = true;
            reply->abort();
            return;
        }
        *body += reply->readAll();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body, tooLarge] {
        reply->deleteLater();
        // abort() also ends in finished, with an error set on the reply. Testing the size flag
        // first keeps the message about the size instead of one about a cancelled operation.
        if (*tooLarge) {
            finishCheck({CheckResult::Kind::failed, std::nullopt, QStringLiteral("The update feed is too large.")});
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            finishCheck({CheckResult::Kind::failed, std::nullopt, reply->errorString()});
            return;
        }
        *body += reply->readAll();
        const auto feed = Appcast::parse(*body);
        if (!feed) {
            finishCheck({CheckResult::Kind::failed, std::nullopt, QStringLiteral("The update feed could not be read.")});
            return;
        }
        // Version numbers compare segment by segment as numbers, so 2.10 is above 2.9, which a
        // text comparison would reverse.
        const auto newest = feed->newestAbove(QVersionNumber::fromString(installedVersion_));
        // The item is set exactly when the kind is updateAvailable; finishCheck() relies on this
        // when it dereferences the item for the log.
        finishCheck({newest ? CheckResult::Kind::updateAvailable : CheckResult::Kind::upToDate, newest, {}});
    });
}

void Updater::finishCheck(CheckResult result)
{
    // Cleared before the presenter runs, so that checking is possible again by the time the user
    // sees the outcome.
    checking_ = false;
    refreshCanCheck();
    switch (result.kind) {
    case CheckResult::Kind::updateAvailable:
        logLine(QStringLiteral("Updater: version ") + logExcerpt(result.item->shortVersion) + QStringLiteral(" is available"));
        break;
    case CheckResult::Kind::upToDate: logLine(QStringLiteral("Updater: up to date")); break;
    case CheckResult::Kind::failed: logLine(QStringLiteral("Updater: check failed: ") + logExcerpt(result.error)); break;
    }
    if (presenter_) presenter_(result);
}

void Updater::refreshCanCheck()
{
    const bool can = started_ && !checking_ && delegate_ && !delegate_->feedURLStringForUpdater().isEmpty();
    if (can != canCheckForUpdates.get()) canCheckForUpdates = can;
}

} // namespace vantle
