// One live connection with one webcam-app device, and the video source it feeds.
//
// The server makes one per accepted connection. The framed connection lives on the
// camera's own thread ("Vesko Connection Queue"): the handshake, the dispatch by message
// kind, parameter sets and clock messages run there. Published state (`name`,
// `isRunning`, the remote controls in `controls()`) changes on the main thread only.
// Decoded pictures are published through one atomic reference each, so the renderer
// (nextPixelBuffer) and previews (latestSampleBuffer) read the previous frame or the new
// one, whole.
//
// A device greets by naming itself (cameraAvailable); a connection that has not within
// kGreetingDeadline, or whose name is longer than kMaxNameLength bytes, is closed. A
// connection has one name: the same name again changes nothing, another one closes it
// (a renamed device connects anew under its new name).
//
// Until the user approves the device (setApproved) its video makes no decoder and reaches
// neither the program nor the previews, and no program feed goes to it; the last
// parameter sets it sent are kept and make the decoder once it is approved.
//
// Sends may start on any thread; the connection keeps them in call order. Destroying the
// camera closes its connection and joins its thread; the last reference must not be
// dropped on that thread (the server drops it on the main thread).
#pragma once

#include "app/link/CompanionApprovals.h"
#include "app/link/ConnectionLogger.h"
#include "app/link/KeyFrameGate.h"
#include "app/link/VeskoCamera.h"
#include "app/link/VeskoCameraControls.h"
#include "app/link/VideoMessageType.h"
#include "app/shell/Presentable.h"
#include "app/shell/SampleBufferSource.h"
#include "platform/core/MediaTime.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

namespace vantle {

class NetworkConnection;
class VeskoCameraDelegate;
struct ScreenSample;

class VeskoNetworkCamera final : public ObservableObject,
                                 public VeskoCamera,
                                 public Presentable,
                                 public SampleBufferSource,
                                 public ConnectionLogger {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kGreetingDeadline{5};
    static constexpr qsizetype kMaxNameLength = 256;
    // Messages of kinds a camera does not take that are logged, per connection.
    static constexpr int kIgnoredMessagesLogged = 16;

    // Told of every decoded frame on the thread that publishes it.
    using NewFrameCallback = std::function<void(MediaTime, std::shared_ptr<PixelBuffer>)>;
    // Takes a connection a listener accepted (not started yet) and starts it on a thread
    // of its own. Main thread. `delegate` must outlive the connection or be detached.
    VeskoNetworkCamera(std::unique_ptr<NetworkConnection> connection, VeskoCameraDelegate* delegate,
                       QObject* parent = nullptr);
    ~VeskoNetworkCamera() override;

    // Main thread.
    // The device's camera name, from its cameraAvailable message; empty until then.
    Published<QString> cameraName{this};
    Published<bool> isRunning{this, false};

    // VeskoCamera
    QString name() const override { return cameraName.get(); }
    // The sub-sources and the selection as the device last announced them (controls()).
    std::vector<VideoSourceProxy> sources() const override { return controls_.sources.get(); }
    std::optional<VideoSourceProxy> selectedSource() const override { return controls_.selectedSource.get(); }
    void selectSource(const QString& subsourceId) override { controls_.selectSource(subsourceId); }
    void applyPresentationLayout(std::optional<SlideLayout> slideLayout, SceneLayout sceneLayout) override;
    void selectPreset(const QString& presetId) override;
    void sendTeleprompterText(const QString& caption) override;
    void startVideoStream() override { start(nullptr); }
    void stopVideoStream() override;
    bool isStreaming() const override { return isRunning.get(); }
    bool connectionEnded() const override { return ended_.load(); }
    ObservableObject* subsourceChanges() override { return &controls_; }

    // Presentable
    QString presentationIdentifier() const override { return presentationIdentifier_; }
    std::shared_ptr<PixelBuffer> nextPixelBuffer() override { return approved_ ? nextPixelBuffer_.load() : nullptr; }
    std::optional<QString> title() const override { return cameraName.get(); }

    // SampleBufferSource
    std::shared_ptr<const ScreenSample> latestSampleBuffer() const override
    {
        return approved_ ? latestSample_.load() : nullptr;
    }

    // Main thread: asks the device for its video (the body asks for H.264) and keeps the
    // callback for the frames to come.
    void start(NewFrameCallback newFrameCallback);

    // Sends one framed message; any thread. A failed send is logged in red.
    void send(VideoMessageType type, const QByteArray& body);
    // A control message (a JSON BasicControlMessage); any thread.
    void sendControlMessage(const QByteArray& json);
    // The device's controls, sub-sources, settings and presets, and the commands that
    // change them; they go to and come from this camera's connection. Main thread.
    VeskoCameraControls& controls() { return controls_; }

    // Program feed to the device (1280x720 at 30 frames per second). Any thread.
    bool isSendingProgramFeed() const { return isSendingProgramFeed_.load(); }
    bool useH264ForProgramFeed() const { return useH264ForProgramFeed_.load(); }
    bool hasEncoder() const;
    void startProgramFeed();
    void stopProgramFeed();
    static MediaTime programFeedFrameRate() { return MediaTime{1, 30, MediaTime::Valid, 0}; }
    // Encodes and sends `frame` on the encoder's own threads; returns at once.
    void encode(std::shared_ptr<PixelBuffer> frame, MediaTime presentationTime, MediaTime duration);

    // The device's address and port, as "192.168.1.20:50123".
    const QString& endpointText() const { return endpoint_; }
    const QHostAddress& peerAddress() const { return peerAddress_; }
    // Main thread: its video is asked for or the program feed goes to it.
    bool isInUse() const { return isRunning.get() || isSendingProgramFeed(); }

    // Whether the user has approved the device (CompanionApprovals): until then its video
    // reaches neither the program nor the previews. Any thread.
    void setApproved(bool approved);
    bool isApproved() const { return approved_; }
    // The device as the approvals know it: its name at its address. Main thread.
    CompanionApprovals::Device device() const;
    // Ends the connection, which then reports like any other end; any thread.
    void closeConnection(const QString& why);

    // The server forgets its cameras as it goes; a camera that outlives it tells nobody.
    void detachDelegate();

    // A clock in seconds that follows the device's own clock.
    using Clock = std::function<double()>;
    // Told, on the connection thread, of the device's clock each time a clock message
    // aligns it. Any thread.
    void setClockAligned(std::function<void(Clock)> aligned);

    // The decoder stores a frame (any thread); the renderer and previews see it.
    void publishDecodedFrame(std::shared_ptr<PixelBuffer> frame, MediaTime presentationTime);
    // Whether the decoder made from the last parameter sets is H.264 (two sets) or HEVC;
    // none before the first parameter-set message and after the connection ended.
    std::optional<bool> decoderIsH264() const;

private:
    struct Codec;

    void connectionStateChanged(int state);
    void handleMessage(VideoMessageType type, QByteArray body);
    void handleParameterSets(const QByteArray& body);
    void handleClock(const QByteArray& body);
    void handleCameraAvailable(const QByteArray& body);
    void connectionEnded(const QString& error);
    // Connection thread: ends the connection, which then reports like any other end.
    void close(const QString& why);
    void sendParameterSets(const QList<QByteArray>& sets);
    void sendVideoFrame(const QByteArray& frame, VideoCodec codec);

    QString endpoint_;   // set once, before the constructor returns
    QHostAddress peerAddress_;   // likewise
    QString presentationIdentifier_;
    std::mutex delegateMutex_;
    VeskoCameraDelegate* delegate_;
    QThread* thread_;
    // Made, used and deleted on `thread_`; its send() is safe from any thread.
    NetworkConnection* connection_;
    QString lastError_;
    std::atomic<bool> ended_{false};   // written on the connection thread
    bool greeted_ = false;   // connection thread
    QByteArray greetedName_;   // likewise
    // The newest parameter sets of a device not approved yet; connection thread.
    std::optional<QByteArray> pendingParameterSets_;
    int ignored_ = 0;        // likewise
    // Set on the main thread by the stream request, read by clock messages on the
    // connection thread.
    std::atomic<std::chrono::steady_clock::time_point> myClockZero_{std::chrono::steady_clock::now()};

    std::atomic<std::shared_ptr<PixelBuffer>> nextPixelBuffer_;
    std::atomic<std::shared_ptr<const ScreenSample>> latestSample_;
    std::atomic<std::shared_ptr<const NewFrameCallback>> newFrameCallback_;
    std::atomic<std::shared_ptr<const std::function<void(Clock)>>> clockAligned_;

    std::atomic<bool> approved_{false};
    KeyFrameGate videoGate_;   // the program feed's frames after one left out
    std::atomic<bool> isSendingProgramFeed_{false};
    std::atomic<bool> useH264ForProgramFeed_{false};

    // The decoder and encoder report to it; it outlives neither the camera's answer nor them.
    std::shared_ptr<Codec> codec_;
    VeskoCameraControls controls_;
    // Main thread: gone with the camera, for hops still queued.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace vantle
