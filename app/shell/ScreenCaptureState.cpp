/*
 * Implements the capture state that stands in until screen capture installs its own. Requests that
 * carry a completion answer it before returning, with a null host or false where a result is
 * expected, so callers must be ready for the callback to run inside their call. The one piece of
 * real logic is unsharedReason(), which words the message for a share that could not start.
 */
#include "app/shell/ScreenCaptureState.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"

namespace vantle {

// The desktop name starts out empty, and unsharedReason() reads an empty name as no display
// chosen.
ScreenCaptureState::ScreenCaptureState()
    : sharedDesktopName(this, Defaults::standard(), QStringLiteral("shared-desktop-name"), QString())
{
}

template <>
std::unique_ptr<ScreenCaptureState> SharedService<ScreenCaptureState>::makeStandIn()
{
    // The constructor is protected, so std::make_unique cannot call it; this function can, because
    // SharedService<ScreenCaptureState> is a friend.
    return std::unique_ptr<ScreenCaptureState>(new ScreenCaptureState);
}

void ScreenCaptureState::refreshContent(std::function<void()> done)
{
    // There is nothing to list, so allWindows keeps its value and the completion runs at once.
    if (done) done();
}

void ScreenCaptureState::confirmFirstBrowserWindow()
{
    logLine(QStringLiteral("ScreenCaptureState (not running): confirm first browser window"));
    // Clearing the published flag ends the confirmation for observers even though no window was
    // taken.
    confirmingBrowserWindow = false;
}

void ScreenCaptureState::presentingHost(const QString& captureName, HostCompletion done)
{
    logLine(QStringLiteral("ScreenCaptureState (not running): no capture named ") + captureName);
    if (done) done(nullptr);
}

void ScreenCaptureState::showURLInBrowser(const QUrl& url, HostCompletion done)
{
    logLine(QStringLiteral("ScreenCaptureState (not running): show in browser ") + url.toString());
    if (done) done(nullptr);
}

void ScreenCaptureState::shareDidNotStart(const QString& captureName)
{
    logLine(QStringLiteral("Screen sharing: ") + unsharedReason(captureName));
}

QString ScreenCaptureState::unsharedReason(const QString& captureName)
{
    // The two cases need different wording: an empty name means no choice was made, while a name
    // such as "Display 2" was chosen but is not found, and is quoted in the text.
    if (captureName.isEmpty())
        return QStringLiteral("Nothing was shared because no display is chosen: choose one under Present › Shared Desktop.");
    return QStringLiteral("Nothing was shared because “%1” is not on this desktop: choose a display under "
                          "Present › Shared Desktop.")
        .arg(logExcerpt(captureName));
}

void ScreenCaptureState::captureAudio(const ShareableWindow& window, std::function<void(bool)> done)
{
    logLine(QStringLiteral("ScreenCaptureState (not running): capture audio of ") + logExcerpt(window.title));
    if (done) done(false);
}

void ScreenCaptureState::stopAudioCapture(const QString& bundleIdentifier)
{
    logLine(QStringLiteral("ScreenCaptureState (not running): stop audio capture of ") + bundleIdentifier);
}

void ScreenCaptureState::stopStream(const AudioCaptureSource&)
{
    logLine(QStringLiteral("ScreenCaptureState (not running): stop stream"));
}

void ScreenCaptureState::stop(std::function<void()> done)
{
    if (done) done();
}

} // namespace vantle
