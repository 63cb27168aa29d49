// The screen-capture state that runs: it keeps the lists of what can be captured
// (displays, applications, windows, the default browser's windows and all their capture
// names) up to date from the X server, owns the window streams that put a display, an
// application or a window into the program picture, and resolves the capture names
// stored on cards into running streams. Main thread.
//
// The lists are polled every 2 seconds on a queue of their own and rebuilt only when
// something a list shows changed: a window opened, closed or was renamed, or a display
// changed. Applications are the owners of listed windows, in the order of their first
// window. A listing that fails is logged once, and again only when its reason changes.
//
// On a Wayland session (the capture layer tells, once, at construction) the program
// cannot list anything: what is shared is chosen in the desktop's own dialog (the
// ScreenCast portal), and the lists name what the user chose there ("Shared Screen 1",
// see ScreenCastSources), each with the token that shares it again without a dialog.
// Share Desktop and the pickers open that dialog; a card naming a shared source restores
// it when it goes live. A dialog that was cancelled or refused leaves the program as it
// was and says why through shareRefused().
#pragma once

#include "app/shell/ScreenCaptureState.h"
#include "app/sources/ScreenCastSources.h"
#include "app/sources/WindowStream.h"
#include "platform/capture/CaptureSupport.h"
#include "platform/capture/ScreenCastPortal.h"
#include "platform/capture/DisplayInfo.h"
#include "platform/capture/WindowInfo.h"
#include "platform/dispatch/SerialQueue.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <chrono>

#include <map>
#include <memory>

namespace vantle {

class Card;

class ScreenCapture : public ScreenCaptureState {
    Q_OBJECT
public:
    using Application = WindowInfo::Application;
    using StreamPtr = std::shared_ptr<WindowStream>;

    // What the X server last reported.
    struct Content {
        std::vector<DisplayInfo> displays;
        std::vector<WindowInfo> windows;
    };

    enum class ShareType { display, app, window, secondCamera, website };

    // `poll` starts the 2-second refresh (off in design previews and in tests).
    explicit ScreenCapture(bool poll = true);
    ~ScreenCapture() override;

    // Applications whose windows are never listed (kept from the stored documents' world).
    static const QStringList& excludedApps();
    // This program's own identifiers: its desktop-entry id and its window class.
    static const QStringList& ownBundleIdentifiers();
    // The capturable windows, sorted by owner name (stably).
    static std::vector<WindowInfo> filterWindows(const std::vector<WindowInfo>& windows);
    static QString captureName(const WindowInfo& window);

    Published<std::optional<std::vector<Application>>> applications{this};
    Published<std::optional<std::vector<DisplayInfo>>> displays{this};
    // allWindows (the base's) lists the same windows as `windows`, in the shell's terms.
    Published<std::optional<std::vector<WindowInfo>>> windows{this};
    Published<std::optional<std::vector<WindowInfo>>> browserWindows{this};
    Published<std::vector<StreamPtr>> streams{this};
    Published<StreamPtr> selectedStream{this};
    Published<std::vector<QString>> allNames{this};
    // Why the last share the user asked for did not start; nothing once one started.
    Published<std::optional<QString>> shareProblem{this};

    // Whether the desktop's dialog, not the program's lists, chooses what is shared.
    bool choosesThroughDesktop() const { return session_ == CaptureSupport::Session::screenCastPortal; }
    // The shares the desktop's dialog gave, with their tokens.
    const ScreenCastSources& screenCastSources() const { return screenCastSources_; }

    const std::optional<Content>& content() const { return content_; }
    // The capture names of `displays` ("Display W x H"), in order, or on a Wayland
    // session those of the screens the desktop shared; none without a list.
    std::optional<std::vector<QString>> displayNames() const;

    // Lists the content on the refresh queue; on the main thread accepts it when it
    // changed (rebuilding the lists), then runs `done`.
    void refresh(std::function<void()> done = {});
    void refreshContent(std::function<void()> done = {}) override { refresh(std::move(done)); }
    // Accepts `content` as if the X server had reported it (the refresh's main-thread step).
    void accept(Content content);

    std::optional<Application> browserApplication();
    QString resolvedCaptureName(const QString& name);

    // Wayland: asks the desktop's dialog for a source of that type (ScreenCastPortal's
    // source types), names it, shares it and selects it; `done` gets its name, or nothing
    // (the reason went to shareRefused()).
    void shareThroughDesktop(std::uint32_t sourceType, std::function<void(std::optional<QString>)> done = {});

    // The stream operations; the error is the capture's own reason.
    PresentingHost* startStream(const QString& resolvedName);
    bool startStream(const Application& application, QString* error = nullptr);
    bool startStream(const WindowInfo& window, QString* error = nullptr);
    bool startAudioStream(const WindowInfo& window, QString* error = nullptr);
    StreamPtr makeStream(const QString& captureName, bool audio);
    void stopStreams(const QString& bundleIdentifier);
    void removeStream(const StreamPtr& stream);
    void stopAllStreams();

    // Browser sharing. The default browser, none while the desktop has not answered yet.
    std::optional<QString> browserIdentifier();
    std::optional<QUrl> currentlySharingBrowserURL() const { return currentlySharingBrowserURL_; }
    std::optional<WindowInfo> currentBrowserWindow() const { return currentBrowserWindow_; }
    // How long after a page was handed to the browser this program waits for the browser's
    // window to show (a new window, or one showing a new title), and then brings its own
    // window back to the front. Meanwhile the lists are refreshed every `tick`.
    static constexpr std::chrono::milliseconds browserWindowWait{10000};
    static constexpr std::chrono::milliseconds browserWindowTick{250};
    void setBrowserWindowWait(std::chrono::milliseconds wait) { browserWindowWait_ = wait; }
    // Whether this program waits to bring its window back in front of the browser's.
    bool waitsForBrowserWindow() const { return browserWindowTick_.isActive(); }

    // The content-sharing picker: our own dialog, which only picks a name for the cards.
    // It asks for the dialog through contentPickerRequested(), which the views answer.
    void showContentPicker(ShareType type, const std::vector<std::shared_ptr<Card>>& focusedCards);
    // The picked capture name for the pending cards (the dialog's answer); nothing for a cancel.
    void applyPickedName(const std::optional<QString>& name);

    // ScreenCaptureState
    void captureAudio(const ShareableWindow& window, std::function<void(bool started)> done = {}) override;
    void stopAudioCapture(const QString& bundleIdentifier) override;
    void stopStream(const AudioCaptureSource& stream) override;
    std::vector<QString> streamNames() const override;
    std::optional<QString> windowAudioUnavailableReason() const override;
    std::optional<QString> windowListUnavailableReason() const override;
    void confirmFirstBrowserWindow() override;
    void presentingHost(const QString& captureName, HostCompletion done) override;
    void showURLInBrowser(const QUrl& url, HostCompletion done) override;
    void shareDidNotStart(const QString& captureName) override;
    void stop(std::function<void()> done) override;
    std::shared_ptr<Presentable> presentable() const override;

signals:
    // The dialog should be shown for `type`; its answer comes back through applyPickedName().
    void contentPickerRequested(ScreenCapture::ShareType type);
    // A share the user asked for did not start: the reason, for the user.
    void shareRefused(const QString& reason);

protected:
    // Asks the desktop for the default browser's desktop-entry id and hands it to `done`,
    // on the event loop or at once; tests stand in.
    virtual void queryDefaultBrowser(std::function<void(std::optional<QString>)> done);
    // Hands the page to the browser; false when nothing took it. Tests stand in.
    virtual bool openInBrowser(const QUrl& url);
    // Lists the X server's content, on the refresh queue; tests stand in.
    virtual std::optional<Content> listContent(QString* error);
    // Asks the desktop's portal to share; the outcome comes on the main thread.
    virtual void openScreenCast(const ScreenCastPortal::Request& request, ScreenCastPortal::Done done);

private:
    void updateLists();
    // The portal's way of presentingHost(): restores a stored share, or asks for a screen
    // where the name is the desktop's.
    void presentScreenCast(const QString& requested, const QString& name, HostCompletion done);
    void startScreenCast(const QString& storedName, std::uint32_t type, std::optional<QString> token, HostCompletion done);
    void pickThroughDesktop(ShareType type);
    void reportShareProblem(const QString& reason);
    void noteListingError(const std::optional<QString>& error);
    void keepAndSelect(const StreamPtr& stream, bool select);
    static void halt(WindowStream& stream);
    void watch(const StreamPtr& stream);
    void waitForBrowserWindow(QPointer<QWindow> ours);
    void noteBrowserWindows(const std::vector<WindowInfo>& listed);
    void stopWaitingForBrowserWindow();

    const CaptureSupport::Session session_ = CaptureSupport::session();
    ScreenCastSources screenCastSources_;
    // The completions waiting for a portal share, by stored name (empty: a new one) and type.
    std::map<QString, std::vector<HostCompletion>> pendingScreenCasts_;
    std::optional<QString> lastListingError_;
    std::optional<Content> content_;
    // Known once the desktop answered; the lists are made again then.
    std::optional<std::optional<QString>> browserIdentifier_;
    bool browserAsked_ = false;
    std::optional<QUrl> currentlySharingBrowserURL_;
    std::optional<WindowInfo> currentBrowserWindow_;
    std::optional<std::vector<std::shared_ptr<Card>>> contentPickerFocusedCards_;
    std::optional<ShareType> contentPickerType_;
    SerialQueue refreshQueue_{QStringLiteral("screen-capture-refresh-queue")};
    QTimer pollTimer_;
    // While a page is on its way to the browser: our window to bring back, the browser's
    // windows as they were before, and until when to wait.
    QPointer<QWindow> windowToKeepInFront_;
    std::vector<WindowInfo> browserWindowsBeforePage_;
    QDeadlineTimer browserWindowDeadline_;
    std::chrono::milliseconds browserWindowWait_ = browserWindowWait;
    QTimer browserWindowTick_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace vantle
