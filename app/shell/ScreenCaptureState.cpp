#include "app/shell/ScreenCaptureState.h"

#include "app/shell/ServiceSlot.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

ServiceSlot<ScreenCaptureState>& slot()
{
    static ServiceSlot<ScreenCaptureState> instance;
    return instance;
}

} // namespace

ScreenCaptureState::ScreenCaptureState()
    : sharedDesktopName(this, Defaults::standard(), QStringLiteral("shared-desktop-name"), QString())
{
}

ScreenCaptureState& ScreenCaptureState::shared()
{
    static auto* standIn = new ScreenCaptureState;
    return slot().get(*standIn);
}

void ScreenCaptureState::install(ScreenCaptureState* state) { slot().install(state); }

void ScreenCaptureState::confirmFirstBrowserWindow()
{
    logLine(QStringLiteral("ScreenCaptureState (not running): confirm first browser window"));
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

void ScreenCaptureState::captureAudio(const ShareableWindow& window, std::function<void(bool)> done)
{
    logLine(QStringLiteral("ScreenCaptureState (not running): capture audio of ") + window.title);
    if (done) done(false);
}

void ScreenCaptureState::stopAudioCapture(const QString& bundleIdentifier)
{
    logLine(QStringLiteral("ScreenCaptureState (not running): stop audio capture of ") + bundleIdentifier);
}

void ScreenCaptureState::stop(std::function<void()> done)
{
    if (done) done();
}

} // namespace vantle
