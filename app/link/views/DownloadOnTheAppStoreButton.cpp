/*
 * Builds a companion app's store link from settings and offers it as a button: a click or the
 * first menu entry opens it, the second copies it with a message. The link is put together anew at
 * each use, so a changed setting takes effect without a new button.
 */
#include "app/link/views/DownloadOnTheAppStoreButton.h"

#include "app/control/DesktopOpener.h"
#include "app/shell/ExternalLink.h"
#include "platform/core/Defaults.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QUrlQuery>

namespace vantle {

namespace {

QString configured(const char* key, const char* fallback)
{
    return Defaults::standard().stringValue(QString::fromLatin1(key), QString::fromLatin1(fallback));
}

} // namespace

DownloadOnTheAppStoreButton::DownloadOnTheAppStoreButton(App app, OpenURL openURL, QWidget* parent)
    : QToolButton(parent), app_(app), openURL_(std::move(openURL))
{
    // Calling an empty `std::function` throws, so a missing handler is replaced before any click
    // can reach it.
    if (!openURL_) openURL_ = DesktopOpener::open;
    setText(tr("Download on the App Store"));
    setToolTip(shareMessage(app_));
    setAutoRaise(true);
    // The main part of the button still emits `clicked`; only the arrow beside it opens the menu.
    setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(this);
    menu->addAction(tr("Open in Browser"), this, [this] { openURL_(shareLink(app_)); });
    menu->addAction(tr("Copy Link"), this, &DownloadOnTheAppStoreButton::copyLink);
    setMenu(menu);
    connect(this, &QToolButton::clicked, this, [this] { openURL_(shareLink(app_)); });
}

QUrl DownloadOnTheAppStoreButton::shareLink(App app)
{
    const bool vesko = app == App::vesko;
    // Only digits make a store identifier: a setting cannot smuggle a path or query in.
    QString storeId = vesko ? configured("vesko-app-store-id", "0000000000") : configured("draftora-app-store-id", "0000000000");
    // A setting of "12/3?x=4" becomes "1234".
    storeId.removeIf([](QChar c) { return !c.isDigit(); });
    QUrl url(QStringLiteral("https://apps.apple.com"));
    url.setPath(QStringLiteral("/app/apple-store/id") + storeId);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("pt"), configured("app-store-provider-token", "000000"));
    query.addQueryItem(QStringLiteral("ct"), configured("app-store-campaign-token", "vantle"));
    query.addQueryItem(QStringLiteral("mt"), QStringLiteral("8"));
    query.addQueryItem(QStringLiteral("platform"), vesko ? QStringLiteral("iphone") : QStringLiteral("ipad"));
    url.setQuery(query);
    return url;
}

QString DownloadOnTheAppStoreButton::shareMessage(App app)
{
    return app == App::vesko ? QStringLiteral("Send yourself the link to download on your iPhone or iPad.")
                             : QStringLiteral("Send yourself the link to download on your iPad.");
}

// `path` must begin with a slash. The host's trailing slashes are cut first, so a base of "/en/"
// with "/draftora+vantle" gives "/en/draftora+vantle" without a double slash.
QUrl DownloadOnTheAppStoreButton::makerPage(const QString& path)
{
    QUrl page = ExternalLink::webHost();
    QString base = page.path();
    while (base.endsWith(u'/')) base.chop(1);
    page.setPath(base + path);
    return page;
}

void DownloadOnTheAppStoreButton::copyLink() const
{
    // The message and the link go on separate lines.
    QGuiApplication::clipboard()->setText(shareMessage(app_) + u'\n' + shareLink(app_).toString());
}

} // namespace vantle
