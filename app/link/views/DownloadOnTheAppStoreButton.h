// The App Store link of a companion app, for the user to send to a phone or tablet. The
// desktop has no sharing menu, so the button opens the store page in the browser, and
// its menu copies the link with the message that goes with it. The store identifiers and
// the link's tokens are settings ("vesko-app-store-id", "draftora-app-store-id",
// "app-store-provider-token", "app-store-campaign-token") with built-in fallbacks.
#pragma once

#include <QToolButton>
#include <QUrl>

#include <functional>

namespace vantle {

class DownloadOnTheAppStoreButton : public QToolButton {
    Q_OBJECT
public:
    enum class App { vesko, draftora };
    using OpenURL = std::function<void(const QUrl&)>;

    // `openURL` defaults to the desktop's handler.
    explicit DownloadOnTheAppStoreButton(App app, OpenURL openURL = {}, QWidget* parent = nullptr);

    // "https://apps.apple.com/app/apple-store/id<store id>?pt=..&ct=..&mt=8&platform=iphone|ipad".
    static QUrl shareLink(App app);
    static QString shareMessage(App app);
    // A page about the companion apps on the maker's web host.
    static QUrl makerPage(const QString& path);

    // What the menu's "Copy Link" does: the message and the link as plain text.
    void copyLink() const;

private:
    App app_;
    OpenURL openURL_;
};

} // namespace vantle
