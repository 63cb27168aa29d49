// The newest program frame, for readers off the render queue (the program window, the
// frame export): the frame clock enqueues into this sink, which keeps a reference to the
// frame and passes it on to the virtual camera's sink. A kept frame is never drawn into
// again (nothing draws into a frame while a sink holds it), so readers may look at it for
// as long as they hold it, without a copy. Its count of who watches the program picture is
// the one the frame clock and the cameras both follow.
#pragma once

#include "app/render/ProgramFrameSink.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <cstdint>

namespace vantle {

class ProgramFrameTap : public QObject, public ProgramFrameSink {
    Q_OBJECT
public:
    // The tap the application's frame clock feeds; made on first use, any thread.
    static ProgramFrameTap& shared();

    explicit ProgramFrameTap(ProgramFrameSink* downstream = nullptr);

    // Where frames go on; nullptr keeps them here only. The caller keeps it alive.
    void setDownstream(ProgramFrameSink* downstream) { downstream_.store(downstream); }

    // The downstream's readers plus the windows watching here: the clock renders while
    // anyone looks at the picture.
    int activeStreamsCount() const override;
    void enqueue(PixelBufferRef frame) override;   // render queue
    // Passed on like any frame; the serial stays, since the picture did not change.
    void enqueueRepeated(PixelBufferRef frame) override;   // render queue
    // Only while the downstream has readers: the windows here have the picture already.
    bool takesRepeats() const override;
    PixelBuffer::Storage frameStorage() const override;

    // A program window or preview showing the picture counts as a reader. Any thread.
    void addWatcher();
    void removeWatcher();
    int watcherCount() const { return watchers_.load(); }

    // The last frame enqueued, none before the first; any thread.
    PixelBufferRef newestFrame() const { return newest_.load(); }
    // Counts enqueued frames but repeats: a reader sees whether the picture changed.
    std::uint64_t serial() const { return serial_.load(); }
    // The newest frame as an image over its pixels (no copy; the image keeps the frame
    // alive); a null image before the first frame or for a frame that is not BGRA.
    QImage newestImage() const;
    static QImage imageOver(const PixelBufferRef& frame);

    // Makes every program window show this tap's frames and count as its watcher.
    void feedProgramWindows();

signals:
    // After each change of the watchers, on the thread that made it.
    void watchersChanged();

private:
    std::atomic<ProgramFrameSink*> downstream_;
    std::atomic<PixelBufferRef> newest_;
    std::atomic<std::uint64_t> serial_{0};
    std::atomic<int> watchers_{0};
};

} // namespace vantle
