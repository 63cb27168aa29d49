// Checks the update feed on request and offers a newer release: it shows the release
// and can open the release's web page. It never downloads or runs anything. A check is
// possible while the updater is started, has a feed address (from its delegate) and no
// check is under way.
#pragma once

#include "app/shell/Appcast.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace vantle {

class UpdateFeedDelegate;

class Updater : public ObservableObject {
    Q_OBJECT
public:
    struct CheckResult {
        enum class Kind { updateAvailable, upToDate, failed };
        Kind kind = Kind::failed;
        std::optional<Appcast::Item> item;   // the release offered
        QString error;                       // why the check failed
    };
    // Shows the outcome of a check to the user.
    using Presenter = std::function<void(const CheckResult&)>;

    // Feeds above this size are not read.
    static constexpr qint64 maximumFeedSize = 1024 * 1024;

    explicit Updater(UpdateFeedDelegate* delegate, QObject* parent = nullptr);

    // Whether a check may start now.
    Published<bool> canCheckForUpdates{this, false};

    void start();
    void checkForUpdates();
    bool isChecking() const { return checking_; }

    // How the outcome is shown to the user; without a presenter it is only logged.
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    // The version a release must exceed to be offered; the application's own by default.
    void setInstalledVersion(QString version) { installedVersion_ = std::move(version); }

private:
    void refreshCanCheck();
    void finishCheck(CheckResult result);

    UpdateFeedDelegate* delegate_;
    QNetworkAccessManager* network_ = nullptr;
    Presenter presenter_;
    QString installedVersion_;
    bool started_ = false;
    bool checking_ = false;
};

} // namespace vantle
