// The process-wide display, window and application capture state, observed by the
// diagnostics window and presentation control. As a presenting host it shows the
// captured display, window, application or shared browser window. Screen capture
// installs itself as the shared instance when it starts; until then a stand-in logs each
// request and captures nothing.
#pragma once

#include "app/shell/PresentingHost.h"
#include "app/shell/PublishedAppStorage.h"
#include "app/shell/ShareableWindow.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/core/SharedService.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace vantle {

class AudioCaptureSource;

// The stand-in is a plain ScreenCaptureState, made on the first use, on the main thread.
class ScreenCaptureState : public ObservableObject, public PresentingHost, public SharedService<ScreenCaptureState> {
    Q_OBJECT
public:
    using HostCompletion = std::function<void(PresentingHost* host)>;

    // True while a web page was opened for sharing and the browser window to capture
    // still has to be confirmed.
    Published<bool> confirmingBrowserWindow{this, false};
    // The display the default desktop share uses.
    PublishedAppStorage<QString> sharedDesktopName;
    // The windows that can be shared, as last listed; none before the first listing.
    Published<std::optional<std::vector<ShareableWindow>>> allWindows{this};

    // Captures the sound of the window's application into the audio mix (no picture);
    // `done` learns whether the capture started.
    virtual void captureAudio(const ShareableWindow& window, std::function<void(bool started)> done = {});
    // Stops every sound capture of the application with that bundle identifier.
    virtual void stopAudioCapture(const QString& bundleIdentifier);
    // Stops the capture stream whose sound that is and lets it go: it is no longer among
    // the streams kept. A stream this state does not keep is left alone.
    virtual void stopStream(const AudioCaptureSource& stream);
    // The capture names of the streams kept (a display's, an application's or a window's),
    // whose changes this state announces; the stand-in keeps none.
    virtual std::vector<QString> streamNames() const { return {}; }
    // Why no window's sound can be captured on this desktop, for the places that offer it;
    // nothing where it can.
    virtual std::optional<QString> windowAudioUnavailableReason() const { return std::nullopt; }
    // Why the program lists no windows on this desktop, for the lists that offer them;
    // nothing where it lists them.
    virtual std::optional<QString> windowListUnavailableReason() const { return std::nullopt; }

    // Lists the displays, windows and applications afresh; `done` runs on the main thread
    // once the lists are current. The stand-in has nothing to list.
    virtual void refreshContent(std::function<void()> done = {});

    // Takes the first browser window as the one to capture and ends the confirmation.
    virtual void confirmFirstBrowserWindow();
    // Captures the display, window or application of that name (or keeps capturing it)
    // and hands this state to `done`; nullptr when nothing of that name exists.
    virtual void presentingHost(const QString& captureName, HostCompletion done);
    // Brings the page up in the shared browser window; hands the host showing it, or
    // nullptr, to `done`.
    virtual void showURLInBrowser(const QUrl& url, HostCompletion done);
    // The user asked to share `captureName` and nothing of that name could be shown: tells
    // them why. The stand-in only logs it.
    virtual void shareDidNotStart(const QString& captureName);
    // Why nothing named `captureName` could be shared, with what to do about it.
    static QString unsharedReason(const QString& captureName);

    void stop(std::function<void()> done) override;
    std::shared_ptr<Presentable> presentable() const override { return nullptr; }

protected:
    ScreenCaptureState();

private:
    friend class SharedService<ScreenCaptureState>;   // makes the stand-in
};

template <>
std::unique_ptr<ScreenCaptureState> SharedService<ScreenCaptureState>::makeStandIn();

} // namespace vantle
