#include "app/sources/CaptureDeviceStream.h"

#include "app/render/TimeStampRenderer.h"
#include "app/sources/VirtualCameraAudience.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/media/MjpegDecoder.h"
#include "platform/media/PixelBufferPool.h"

#include <QPointer>
#include <QUuid>

#include <cerrno>

namespace vantle {

namespace {

constexpr std::size_t kBacklog = 4;
constexpr int kPoolMinimum = 3;
// The backlog, the frame the renderer copies from, a preview's frame and one in the copy.
constexpr int kPoolMaximum = 8;
constexpr int kStandingBacklogPicks = 4;

std::atomic<bool>& debugStamping()
{
    static std::atomic<bool> on{false};
    return on;
}

PixelBufferRef acquireFrom(PixelBufferPool& pool)
{
    PixelBufferRef buffer = pool.acquire();
    // The pool's only failure: every frame is still held downstream (or memory ran out).
    if (!buffer) logLine(QStringLiteral("Error creating pixel buffer from pool: %1").arg(ENOBUFS));
    return buffer;
}

} // namespace

std::shared_ptr<CaptureDeviceStream> CaptureDeviceStream::make(const CaptureDevice& device,
                                                               const std::optional<QString>& disambiguatingName,
                                                               QString* error, const SessionFactory& openSession)
{
    QString message;
    std::unique_ptr<CaptureSession> session =
        openSession ? openSession(device, &message) : device.openSession(&message);
    if (!session) {
        if (error) *error = message;
        return nullptr;
    }
    return std::shared_ptr<CaptureDeviceStream>(new CaptureDeviceStream(device, disambiguatingName, std::move(session)));
}

CaptureDeviceStream::CaptureDeviceStream(const CaptureDevice& camera, const std::optional<QString>& disambiguatingName,
                                         std::unique_ptr<CaptureSession> session)
    : device(this, camera),
      captureState(this, CaptureSession::State::stopped),
      presentationIdentifier_(disambiguatingName.value_or(camera.localizedName) +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
      disambiguatingName_(disambiguatingName),
      cameraThread_(QStringLiteral("CaptureDeviceStream Thread")),
      session_(std::move(session))
{
    // The session's frames are valid only during the call, so the camera queue copies
    // them before the session's thread goes on; frames of one camera are copied one at
    // a time.
    session_->setFrameHandler([this](const CapturedFrame& frame) { cameraThread_.sync([&] { captureOutput(frame); }); });
    session_->setStateHandler([this](CaptureSession::State state, const QString& message) {
        QPointer<CaptureDeviceStream> self(this);
        MainQueue::async([self, state, message] {
            if (self) self->sessionStateChanged(state, message);
        });
    });
}

CaptureDeviceStream::~CaptureDeviceStream()
{
    session_.reset();
}

QString CaptureDeviceStream::sourceName() const { return disambiguatingName_.value_or(device->localizedName); }

bool CaptureDeviceStream::isRunning() const { return started_ && session_->isRunning(); }

void CaptureDeviceStream::start(NewFrameCallback callback)
{
    MainQueue::precondition("CaptureDeviceStream.start");
    // The render queue reads the callback after every append; it is handed over there.
    renderQueueAsync([self = shared_from_this(), callback = std::move(callback)]() mutable {
        self->newFrameCallback_.value = std::move(callback);
    });
    started_ = true;
    updateSessionRunning();
    logLine(QStringLiteral("Started camera ") + logExcerpt(sourceName()));
}

void CaptureDeviceStream::stop()
{
    MainQueue::precondition("CaptureDeviceStream.stop");
    started_ = false;
    updateSessionRunning();
    logLine(QStringLiteral("Stopped camera ") + logExcerpt(sourceName()));
    // Every frame the session delivered was queued before its stop returned, so this
    // clears them all.
    renderQueueAsync([self = shared_from_this()] {
        self->newFrameCallback_.value = nullptr;
        self->pixelBuffers_.value.clear();
        self->standingBacklogPicks_.value = 0;
        self->frontShown_.value = false;
    });
}

void CaptureDeviceStream::updateSessionRunning()
{
    const bool wanted = started_ || previews_ > 0;
    if (wanted && !session_->isRunning()) session_->startRunning();
    else if (!wanted && session_->isRunning()) session_->stopRunning();
}

void CaptureDeviceStream::sessionStateChanged(CaptureSession::State state, const QString& message)
{
    if (state == CaptureSession::State::failed || state == CaptureSession::State::disconnected)
        logLine(QStringLiteral("Camera %1: %2").arg(logExcerpt(sourceName()), message));
    captureState = state;
}

void CaptureDeviceStream::attachPreview()
{
    MainQueue::precondition("CaptureDeviceStream.attachPreview");
    ++previews_;
    previewing_.store(previews_);
    updateSessionRunning();
}

void CaptureDeviceStream::detachPreview()
{
    MainQueue::precondition("CaptureDeviceStream.detachPreview");
    if (previews_ == 0) return;
    --previews_;
    previewing_.store(previews_);
    if (previews_ == 0) {
        std::lock_guard lock(previewMutex_);
        latestPreviewFrame_.reset();
    }
    updateSessionRunning();
}

PixelBufferRef CaptureDeviceStream::latestPreviewFrame() const
{
    std::lock_guard lock(previewMutex_);
    return latestPreviewFrame_;
}

void CaptureDeviceStream::captureOutput(const CapturedFrame& frame)
{
    dispatchPrecondition(cameraThread_, "CaptureDeviceStream.captureOutput");
    const bool watched = VirtualCameraAudience::isWatched();
    const bool previewing = previewing_.load() > 0;
    if (!watched && !previewing) return;

    if (CapturedFrame::isCompressed(frame.format) && !mjpegDecoder_)
        mjpegDecoder_ = std::make_unique<MjpegDecoder>(sourceName());
    PixelBufferRef copy = copyPixelBuffer(frame, pixelBufferPool_, lastKnownPixelBufferGeometry_, mjpegDecoder_.get());
    if (!copy) return;

    if (previewing) {
        {
            std::lock_guard lock(previewMutex_);
            latestPreviewFrame_ = copy;
        }
        if (!previewSignalPending_.exchange(true)) {
            QPointer<CaptureDeviceStream> self(this);
            MainQueue::async([self] {
                if (!self) return;
                self->previewSignalPending_.store(false);
                emit self->previewFrameArrived();
            });
        }
    }
    if (!watched || !started_) return;

    if (debugStamping().load()) {
        copy = TimeStampRenderer::shared().addStamp(*copy, std::nullopt, frame.presentationTime, QPointF(10, 100), 1);
        if (!copy) return;
    }
    // A stream being taken down takes no more frames.
    auto self = weak_from_this().lock();
    if (!self) return;
    renderQueueAsync([self = std::move(self), copy = std::move(copy), time = frame.presentationTime]() mutable {
        self->enqueue(std::move(copy), time);
    });
}

void CaptureDeviceStream::enqueue(PixelBufferRef frame, MediaTime presentationTime)
{
    assertOnRenderQueue();
    auto& queue = pixelBuffers_.value;
    while (queue.size() >= kBacklog) {
        queue.pop_front();
        frontShown_.value = false;
    }
    queue.push_back(frame);
    if (newFrameCallback_.value) newFrameCallback_.value(presentationTime, frame);
}

PixelBufferRef CaptureDeviceStream::nextPixelBuffer()
{
    assertOnRenderQueue();
    auto& queue = pixelBuffers_.value;
    bool& frontShown = frontShown_.value;
    int& standing = standingBacklogPicks_.value;
    // A frame already on air is not shown again once a newer one waits behind it.
    if (queue.size() >= 2 && frontShown) queue.pop_front();
    frontShown = false;
    if (queue.size() >= 2) {
        // A burst drains by itself, one frame a tick. But when the camera and the clock run
        // at the same rate, a backlog built up at start never drains and the picture stays
        // that many frames late for good: after a few picks like that, skip to the newest.
        if (++standing >= kStandingBacklogPicks) {
            while (queue.size() > 1) queue.pop_front();
            standing = 0;
        } else {
            PixelBufferRef oldest = std::move(queue.front());
            queue.pop_front();
            return oldest;
        }
    } else {
        standing = 0;
    }
    if (queue.empty()) return nullptr;
    frontShown = true;
    return queue.front();
}

std::size_t CaptureDeviceStream::queuedFrameCount() const
{
    assertOnRenderQueue();
    return pixelBuffers_.value.size();
}

std::vector<PixelBufferRef> CaptureDeviceStream::queuedPixelBuffers() const
{
    assertOnRenderQueue();
    return {pixelBuffers_.value.begin(), pixelBuffers_.value.end()};
}

void CaptureDeviceStream::createPixelBufferPool(std::shared_ptr<PixelBufferPool>& pool, PixelGeometry like,
                                                int minimumBufferCount)
{
    if (!like.isValid()) {
        pool.reset();
        return;
    }
    pool = std::make_shared<PixelBufferPool>(like, minimumBufferCount, std::max(minimumBufferCount, kPoolMaximum));
}

PixelBufferRef CaptureDeviceStream::copyPixelBuffer(const PixelBuffer& source, std::shared_ptr<PixelBufferPool>& pool,
                                                    PixelGeometry& lastKnownGeometry)
{
    // Every part of the shape decides: a frame of the same width but another height or
    // format must not be copied into buffers made for the old one.
    if (!pool || source.geometry() != lastKnownGeometry) {
        createPixelBufferPool(pool, source.geometry(), kPoolMinimum);
        lastKnownGeometry = source.geometry();
    }
    if (!pool) return nullptr;
    PixelBufferRef copy = acquireFrom(*pool);
    if (!copy || !copy->copyFrom(source)) return nullptr;
    return copy;
}

PixelBufferRef CaptureDeviceStream::copyPixelBuffer(const CapturedFrame& source, std::shared_ptr<PixelBufferPool>& pool,
                                                    PixelGeometry& lastKnownGeometry, MjpegDecoder* decoder)
{
    const auto frameFromPool = [&](const PixelGeometry& geometry) -> PixelBufferRef {
        if (!pool || geometry != lastKnownGeometry) {
            createPixelBufferPool(pool, geometry, kPoolMinimum);
            lastKnownGeometry = geometry;
        }
        return pool ? acquireFrom(*pool) : nullptr;
    };
    if (CapturedFrame::isCompressed(source.format)) {
        if (!decoder) return nullptr;
        // Broken pictures (empty ones too) are the decoder's to count.
        return decoder->decode(source.planes[0].data, source.planes[0].size, source.presentationTime, frameFromPool);
    }
    if (!source.isValid()) return nullptr;
    PixelBufferRef copy = frameFromPool({PixelFormat::BGRA, source.width, source.height});
    if (!copy || !source.convertInto(*copy)) return nullptr;
    return copy;
}

void CaptureDeviceStream::setDebugStamping(bool on) { debugStamping().store(on); }

} // namespace vantle
