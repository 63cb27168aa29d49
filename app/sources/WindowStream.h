// One live capture of a display, of one application on a display, or of one window: the
// source behind every shared screen or window in the program picture. It hands the
// newest frame to the render queue, can pass the captured application's audio on, and
// keeps a zoom per capture name that it applies by narrowing the captured rectangle.
//
// Streams are made running (the factories start capture before they return) and are
// never restarted: stop() ends one for good and a new one is made instead.
#pragma once

#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioRouter.h"
#include "app/render/RenderQueue.h"
#include "app/shell/Presentable.h"
#include "app/shell/SampleBufferSource.h"
#include "platform/capture/CaptureStream.h"
#include "platform/capture/DisplayInfo.h"
#include "platform/capture/ScreenSample.h"
#include "platform/capture/WindowInfo.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/dispatch/SerialQueue.h"

#include <QImage>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class ApplicationAudioCapture;
class ScreenCastSession;

class WindowStream : public ObservableObject,
                     public Presentable,
                     public SampleBufferSource,
                     public AudioCaptureSource {
    Q_OBJECT
public:
    using Application = WindowInfo::Application;

    // The program picture's size, which every stream but the plain one delivers.
    static constexpr int outputWidth = 1920;
    static constexpr int outputHeight = 1080;

    // A video-only capture of `sourceRect` of the target, at the rectangle's own size:
    // no audio, no zoom. Nothing (and the reason in `error`) when capture cannot start.
    static std::shared_ptr<WindowStream> make(const QString& identifier, const CaptureStream::Target& target,
                                              const QRectF& sourceRect, QString* error = nullptr);
    static std::shared_ptr<WindowStream> make(const WindowInfo& window, bool audio, QString* error = nullptr);
    static std::shared_ptr<WindowStream> make(const DisplayInfo& display, QString* error = nullptr);
    static std::shared_ptr<WindowStream> make(const Application& application, const DisplayInfo& display, bool audio,
                                              QString* error = nullptr);
    // The source a screen cast session shares, under the capture name the program gave it.
    // It counts as a display of the stream's size; the desktop names no application, so
    // there is no audio.
    static std::shared_ptr<WindowStream> make(const QString& captureName, std::shared_ptr<ScreenCastSession> session,
                                              QString* error = nullptr);
    ~WindowStream() override;

    const QUuid id;
    const std::optional<DisplayInfo> display;
    const std::optional<WindowInfo> window;
    const std::optional<Application> application;
    // The capture name of a screen cast; nothing for X11 captures.
    const std::optional<QString> sharedSourceName;

    // Starts empty; the stream itself never sets it.
    Published<std::optional<QImage>> previewImage{this};
    // True from start-up until stop(), or until capture ends by itself.
    Published<bool> started{this, false};
    // Plain switches that owners flip after creation (an audio-only stream clears video).
    std::atomic<bool> audioEnabled{false};
    std::atomic<bool> videoEnabled{true};

    // The capture name: "App: Title" for a window, the application's name,
    // "Display W x H", or the name a screen cast was given; empty for a plain stream.
    QString name() const;
    // The router of the captured application's audio; none without audio.
    AudioRouter* audioRouter() const { return audioRouter_.get(); }
    // Where the audio engine takes the application's sound: 48 kHz stereo float,
    // interleaved, called on the audio capture's thread while `audioEnabled`. The router
    // sets it when it connects the stream's channel.
    void setAudioSink(AudioSink sink) override;

    // AudioCaptureSource
    QString audioSourceName() const override { return name(); }
    Captured captured() const override
    {
        return window ? Captured::window : application ? Captured::application : Captured::display;
    }
    QString applicationIdentifier() const override
    {
        if (window) return window->owningApplication ? window->owningApplication->bundleIdentifier : QString();
        return application ? application->bundleIdentifier : QString();
    }
    std::optional<std::uint32_t> capturedWindowId() const override
    {
        return window ? std::optional(window->windowId) : std::nullopt;
    }
    QString audioChannelIdentifier() const override { return id.toString(QUuid::WithoutBraces); }
    bool capturesAudio() const override { return audioEnabled; }

    // Ends capture and the audio route (the router takes the channel out of the mix);
    // keeps the last frame. Safe to call twice.
    void stop();

    void saveZoom(const std::optional<AffineTransform>& zoom) override;
    std::optional<AffineTransform> savedZoom() const override;
    // Narrows the captured rectangle to what `zoom` shows of the program picture
    // (its translation counts in display widths and heights). Main thread.
    void applyZoom(const AffineTransform& zoom);
    // The captured rectangle now; nothing while it is the whole content.
    std::optional<QRectF> sourceRect() const;

    // Presentable
    QString presentationIdentifier() const override { return presentationIdentifier_; }
    std::shared_ptr<PixelBuffer> nextPixelBuffer() override;   // render queue
    std::optional<AffineTransform> videoTransform() const override { return AffineTransform::identity(); }
    std::optional<QString> title() const override;
    std::optional<QString> shareName() const override { return title(); }

    // The newest screen sample as received; any thread.
    std::shared_ptr<const ScreenSample> latestSampleBuffer() const override;

    // The capture's entries, on "screen-frame-queue" and the audio thread; public so
    // that tests can feed samples.
    void didOutputScreenSample(ScreenSample sample);
    void didOutputAudio(const float* interleaved, int frames);

signals:
    // Capture ended by itself (the window closed, the X server went away), on the main
    // thread; `started` is false by then and the last frame stays.
    void stoppedWithError(const QString& error);

private:
    struct Frames;
    WindowStream(QString presentationIdentifier, std::optional<DisplayInfo> display, std::optional<WindowInfo> window,
                 std::optional<Application> application, bool audio, std::optional<QString> sharedSourceName = std::nullopt);
    static std::shared_ptr<WindowStream> makeFull(const QString& identifier, std::optional<DisplayInfo> display,
                                                  std::optional<WindowInfo> window, std::optional<Application> application,
                                                  const CaptureStream::Target& target, bool audio, QString* error,
                                                  std::optional<QString> sharedSourceName = std::nullopt);
    std::optional<QString> start(const CaptureStream::Target& target, const CaptureStream::Configuration& configuration);
    // Runs `work` at once on the main thread, else queued there while the stream lives.
    void onMainThread(std::function<void(WindowStream&)> work);
    void followSharedContentTransform(const std::shared_ptr<WindowStream>& self);
    void restoreSavedZoom();

    const QString presentationIdentifier_;
    SerialQueue screenFrameQueue_{QStringLiteral("screen-frame-queue")};
    std::shared_ptr<Frames> frames_;
    std::shared_ptr<AudioRouter> audioRouter_;
    std::unique_ptr<ApplicationAudioCapture> audioCapture_;
    std::unique_ptr<CaptureStream> capture_;
    std::atomic<std::shared_ptr<const AudioSink>> audioSink_;
};

} // namespace vantle
