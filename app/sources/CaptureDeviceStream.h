// One camera as a live source of the program picture. Frames arrive on the camera's own
// queue, are copied at once into a pool of the stream's own and handed to the render
// queue, where a short queue of at most four waits for the frame clock: it walks through
// them oldest first, and shows the last one again while no newer frame has come. Nothing
// is done per frame while nobody watches the program picture and no preview looks on.
// The device is opened once; previews share these frames instead of opening it again.
// Cameras that send MJPEG are decoded on the same queue, straight into the pool's frame.
#pragma once

#include "app/shell/Presentable.h"
#include "app/shell/SourceSelection.h"
#include "platform/core/MediaTime.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/PixelBuffer.h"
#include "app/render/RenderQueue.h"

#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vantle {

class MjpegDecoder;
class PixelBufferPool;

class CaptureDeviceStream : public ObservableObject,
                            public Presentable,
                            public SourceSelection::CaptureStream,
                            public std::enable_shared_from_this<CaptureDeviceStream> {
    Q_OBJECT
public:
    using NewFrameCallback = std::function<void(MediaTime presentationTime, const PixelBufferRef& frame)>;
    using SessionFactory = std::function<std::unique_ptr<CaptureSession>(const CaptureDevice& device, QString* error)>;

    // Opens the device (through `openSession`, by default the device's own backend) but
    // does not start it. Fails with nullptr and `error` filled when the device cannot be
    // opened (gone, or not a camera). Made and used on the main thread.
    static std::shared_ptr<CaptureDeviceStream> make(const CaptureDevice& device,
                                                     const std::optional<QString>& disambiguatingName,
                                                     QString* error = nullptr, const SessionFactory& openSession = {});
    ~CaptureDeviceStream() override;

    // The camera. A stream keeps the device it was made for.
    Published<CaptureDevice> device;
    // The session's state as last reported: a camera that vanished mid-stream shows
    // `disconnected` here (main thread).
    Published<CaptureSession::State> captureState;

    const std::optional<QString>& disambiguatingName() const { return disambiguatingName_; }

    // Main thread. `callback` hears of every frame that joins the frame queue, on the
    // render queue.
    void start(NewFrameCallback callback);
    void start() override { start(NewFrameCallback{}); }
    void stop() override;
    bool isRunning() const override;
    QString sourceName() const override;
    std::shared_ptr<Presentable> presentable() override { return shared_from_this(); }

    // Presentable.
    QString presentationIdentifier() const override { return presentationIdentifier_; }
    // Render queue only.
    PixelBufferRef nextPixelBuffer() override;
    std::optional<QString> title() const override { return sourceName(); }
    std::optional<QString> shareName() const override { return sourceName(); }
    bool needsTextureCopy() const override { return true; }

    // Previews (main thread): while at least one is attached the device runs and its
    // frames reach `latestPreviewFrame()`, whether or not anyone watches the program
    // picture. `previewFrameArrived` fires (on the main thread, coalesced) when a new
    // one is there.
    void attachPreview();
    void detachPreview();
    PixelBufferRef latestPreviewFrame() const;

    // A frame as the capture session delivers it; runs on the camera queue.
    void captureOutput(const CapturedFrame& frame);
    SerialQueue& cameraThread() { return cameraThread_; }
    // Render queue only: how many frames wait for the frame clock.
    std::size_t queuedFrameCount() const;
    std::vector<PixelBufferRef> queuedPixelBuffers() const override;
    // Camera queue only: the geometry the pool was made for.
    PixelGeometry lastKnownPixelBufferGeometry() const { return lastKnownPixelBufferGeometry_; }

    // The copy into a pool of the caller's, shared with movie playback: a new pool
    // (three buffers at least) whenever the source's width, height or format differs
    // from `lastKnownGeometry`. Nothing when the pool has no free buffer. A compressed
    // camera frame goes through `decoder` (nothing without one), and the size its
    // picture declares decides the pool.
    static PixelBufferRef copyPixelBuffer(const PixelBuffer& source, std::shared_ptr<PixelBufferPool>& pool,
                                          PixelGeometry& lastKnownGeometry);
    static PixelBufferRef copyPixelBuffer(const CapturedFrame& source, std::shared_ptr<PixelBufferPool>& pool,
                                          PixelGeometry& lastKnownGeometry, MjpegDecoder* decoder = nullptr);
    static void createPixelBufferPool(std::shared_ptr<PixelBufferPool>& pool, PixelGeometry like, int minimumBufferCount);

    // Stamps every queued frame with its time (the camera-extension debugging aid); set
    // from the settings on the main thread, read by camera queues.
    static void setDebugStamping(bool on);

signals:
    void previewFrameArrived();

private:
    CaptureDeviceStream(const CaptureDevice& device, const std::optional<QString>& disambiguatingName,
                        std::unique_ptr<CaptureSession> session);
    void enqueue(PixelBufferRef frame, MediaTime presentationTime);
    void sessionStateChanged(CaptureSession::State state, const QString& message);
    void updateSessionRunning();

    const QString presentationIdentifier_;
    const std::optional<QString> disambiguatingName_;
    SerialQueue cameraThread_;

    // Camera queue only.
    std::shared_ptr<PixelBufferPool> pixelBufferPool_;
    PixelGeometry lastKnownPixelBufferGeometry_;
    std::unique_ptr<MjpegDecoder> mjpegDecoder_;   // made with the first MJPEG frame

    // Render queue only.
    OnRenderQueue<std::deque<PixelBufferRef>> pixelBuffers_;
    // Picks in a row that left two or more frames waiting: a backlog that no longer drains.
    OnRenderQueue<int> standingBacklogPicks_;
    // Whether the first queued frame was last given out as the only one.
    OnRenderQueue<bool> frontShown_;
    OnRenderQueue<NewFrameCallback> newFrameCallback_;

    // Main thread.
    std::atomic<bool> started_{false};
    int previews_ = 0;

    std::atomic<int> previewing_{0};
    std::atomic<bool> previewSignalPending_{false};
    mutable std::mutex previewMutex_;
    PixelBufferRef latestPreviewFrame_;

    // Last member: taken down first, so no frame arrives while the rest goes.
    std::unique_ptr<CaptureSession> session_;
};

} // namespace vantle
