/*
 * Holds the newest program frame for readers and hands each frame on to an optional downstream
 * sink. It also counts watchers of its own and adds them to the sink's streams, so demand from
 * both sides shows up as one number.
 */
#include "app/output/ProgramFrameTap.h"

#include "app/shell/ProgramPictureFeed.h"

namespace vantle {

ProgramFrameTap& ProgramFrameTap::shared()
{
    static ProgramFrameTap* tap = new ProgramFrameTap;   // outlives the render queue's last tick
    return *tap;
}

ProgramFrameTap::ProgramFrameTap(ProgramFrameSink* downstream) : downstream_(downstream) {}

int ProgramFrameTap::activeStreamsCount() const
{
    // Loaded into a local so that the test and the call use the same sink. Two streams downstream
    // and one watcher give 3.
    ProgramFrameSink* downstream = downstream_.load();
    return (downstream ? downstream->activeStreamsCount() : 0) + watchers_.load();
}

void ProgramFrameTap::addWatcher()
{
    // Counted before the signal, so a directly connected slot reads the new total.
    watchers_.fetch_add(1);
    emit watchersChanged();
}

void ProgramFrameTap::removeWatcher()
{
    watchers_.fetch_sub(1);
    emit watchersChanged();
}

void ProgramFrameTap::enqueue(PixelBufferRef frame)
{
    if (!frame) return;
    // Stored before the serial rises, so whoever sees the new serial finds this frame or a later
    // one.
    newest_.store(frame);
    serial_.fetch_add(1);
    if (ProgramFrameSink* downstream = downstream_.load())
        downstream->enqueue(std::move(frame));
}

void ProgramFrameTap::enqueueRepeated(PixelBufferRef frame)
{
    if (!frame) return;
    // The serial stays as it is, since a repeat is no new picture.
    newest_.store(frame);
    if (ProgramFrameSink* downstream = downstream_.load())
        downstream->enqueueRepeated(std::move(frame));
}

bool ProgramFrameTap::takesRepeats() const
{
    ProgramFrameSink* downstream = downstream_.load();
    // The tap's own watchers do not count here: with two of them and no stream downstream the
    // answer is false.
    return downstream && downstream->activeStreamsCount() > 0 && downstream->takesRepeats();
}

PixelBuffer::Storage ProgramFrameTap::frameStorage() const
{
    ProgramFrameSink* downstream = downstream_.load();
    return downstream ? downstream->frameStorage() : PixelBuffer::Storage::Memory;
}

QImage ProgramFrameTap::newestImage() const
{
    return imageOver(newestFrame());
}

QImage ProgramFrameTap::imageOver(const PixelBufferRef& frame)
{
    if (!frame || frame->format() != PixelFormat::BGRA || frame->width() <= 0 || frame->height() <= 0) return {};
    // The image's cleanup drops the reference it holds, whichever thread lets it go.
    auto* keep = new PixelBufferRef(frame);
    // Shares the frame's pixels without copying. BGRA bytes are what this QImage format holds on a
    // little-endian machine.
    return QImage(static_cast<const uchar*>(frame->data()), frame->width(), frame->height(), frame->bytesPerRow(0),
                  QImage::Format_ARGB32_Premultiplied, [](void* info) { delete static_cast<PixelBufferRef*>(info); },
                  keep);
}

void ProgramFrameTap::feedProgramWindows()
{
    // The closures keep a bare pointer to this tap, so it must outlive their use.
    ProgramPictureFeed::set({[this] { return ProgramPictureFeed::Picture{serial(), newestImage()}; },
                                   [this](bool watching) {
                                       if (watching)
                                           addWatcher();
                                       else
                                           removeWatcher();
                                   }});
}

} // namespace vantle
