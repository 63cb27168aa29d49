/*
 * Copies rendered pixels from the GPU into BGRA frames in memory. In the asynchronous path, start
 * takes a slot that is not in pending_, issues the read and appends the slot; take looks only at
 * the front, so reads come out in the order they were started. The synchronous functions bypass
 * the ring and let GL write straight into the frame. Both paths share readPixels, whose result
 * says whether red and blue still have to be swapped on the CPU.
 */
#include "platform/gpu/PixelReadback.h"

#include "platform/gpu/GpuContext.h"
#include "platform/gpu/RenderTarget.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace vantle {

namespace {

const GpuContext& requireContext()
{
    const GpuContext* context = GpuContext::ofThisThread();
    if (!context || !context->isCurrent()) qFatal("A pixel read-back ran without a current GPU context on this thread");
    return *context;
}

// Reads `part` of `source` with rows `bytesPerRow` apart, into the bound pack buffer (at
// offset 0) when `into` is null. Returns whether the bytes came as BGRA.
bool readPixels(const RenderTarget& source, const QRect& part, int bytesPerRow, void* into)
{
    const bool bgra = requireContext().canReadBGRA();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts row length in pixels. A stride of 256 bytes gives 64, so a picture 60 pixels wide
    // skips 4 pixels after each row. The setting is context state, hence the reset to 0 after the
    // read.
    glPixelStorei(GL_PACK_ROW_LENGTH, bytesPerRow / 4);
    glReadPixels(part.x(), part.y(), part.width(), part.height(), bgra ? GL_BGRA_EXT : GL_RGBA, GL_UNSIGNED_BYTE, into);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return bgra;
}

void swapRedBlue(std::uint8_t* data, int width, int height, int bytesPerRow)
{
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = data + std::size_t(y) * bytesPerRow;
        // Only the first width pixels of a row are touched; padding up to the stride is left
        // alone.
        for (int x = 0; x < width; ++x) std::swap(row[4 * x], row[4 * x + 2]);
    }
}

} // namespace

// One ring entry: a pack buffer plus what take needs to interpret its bytes. The fence is non-null
// while the slot is in pending_.
struct PixelReadback::Slot {
    GLuint buffer = 0;
    GLsync fence = nullptr;
    PixelGeometry geometry;
    int bytesPerRow = 0;
    bool bgra = true;
    MediaTime time = MediaTime::invalid();
};

PixelReadback::PixelReadback(int ringSize)
{
    requireContext();
    for (int i = 0; i < std::max(ringSize, 1); ++i) {
        auto slot = std::make_unique<Slot>();
        glGenBuffers(1, &slot->buffer);
        slots_.push_back(std::move(slot));
    }
}

PixelReadback::~PixelReadback()
{
    for (auto& slot : slots_) {
        if (slot->fence) glDeleteSync(slot->fence);
        glDeleteBuffers(1, &slot->buffer);
    }
}

bool PixelReadback::start(const RenderTarget& source, MediaTime time)
{
    Slot* slot = nullptr;
    // Which free slot is used does not matter, since pending_ alone decides the order of delivery.
    for (auto& candidate : slots_)
        if (std::find(pending_.begin(), pending_.end(), candidate.get()) == pending_.end()) slot = candidate.get();
    if (!slot) return false;

    slot->geometry = {PixelFormat::BGRA, source.width(), source.height()};
    slot->bytesPerRow = PixelBuffer::bytesPerRowFor(slot->geometry, 0);
    slot->time = time;
    const GLsizeiptr bytes = GLsizeiptr(slot->bytesPerRow) * source.height();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot->buffer);
    // Storage is allocated anew for each read, because the source may differ in size from the
    // slot's previous one.
    glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    slot->bgra = readPixels(source, QRect(QPoint(0, 0), source.size()), slot->bytesPerRow, nullptr);
    // While a pack buffer is bound, glReadPixels takes its pointer as an offset into that buffer,
    // so a later read into memory would go astray.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    slot->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Submits the read and its fence now instead of leaving them queued until take is called.
    glFlush();
    pending_.push_back(slot);
    return true;
}

PixelBufferRef PixelReadback::take(PixelBufferPool& pool, bool wait)
{
    if (pending_.empty()) return nullptr;
    Slot* slot = pending_.front();
    const GLuint64 timeout = wait ? GL_TIMEOUT_IGNORED : 0;
    const GLenum state = glClientWaitSync(slot->fence, GL_SYNC_FLUSH_COMMANDS_BIT, timeout);
    if (state == GL_TIMEOUT_EXPIRED) return nullptr;
    glDeleteSync(slot->fence);
    slot->fence = nullptr;
    // The slot leaves the queue before the checks below, so a read that cannot be delivered frees
    // its buffer and does not hold up those behind it.
    pending_.pop_front();

    if (pool.geometry() != slot->geometry) return nullptr;
    PixelBufferRef frame = pool.acquire();
    // The single memcpy below needs equal strides; with different ones the rows would shift.
    if (!frame || frame->bytesPerRow(0) != slot->bytesPerRow) return nullptr;

    const GLsizeiptr bytes = GLsizeiptr(slot->bytesPerRow) * slot->geometry.height;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot->buffer);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
    if (!mapped) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        return nullptr;
    }
    std::memcpy(frame->planeData(0), mapped, std::size_t(bytes));
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!slot->bgra) swapRedBlue(frame->planeData(0), frame->width(), frame->height(), slot->bytesPerRow);
    frame->setPresentationTime(slot->time);
    return frame;
}

bool PixelReadback::readNow(const RenderTarget& source, PixelBuffer& into)
{
    return readPartNow(source, into, QRect(QPoint(0, 0), source.size()));
}

bool PixelReadback::readPartNow(const RenderTarget& source, PixelBuffer& into, const QRect& part)
{
    if (into.format() != PixelFormat::BGRA || into.width() != source.width() || into.height() != source.height() ||
        part.isEmpty() || !QRect(QPoint(0, 0), source.size()).contains(part))
        return false;
    const int bytesPerRow = into.bytesPerRow(0);
    // A part at (10, 2) with a stride of 256 starts at 2 * 256 + 10 * 4 = 552 bytes. Since the row
    // length is the whole frame's stride, each following row lands directly below.
    std::uint8_t* first = into.planeData(0) + std::size_t(part.y()) * bytesPerRow + std::size_t(part.x()) * 4;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!readPixels(source, part, bytesPerRow, first)) swapRedBlue(first, part.width(), part.height(), bytesPerRow);
    return true;
}

PixelBufferRef PixelReadback::readNow(const RenderTarget& source, PixelBufferPool& pool)
{
    if (pool.geometry() != PixelGeometry{PixelFormat::BGRA, source.width(), source.height()}) return nullptr;
    PixelBufferRef frame = pool.acquire();
    if (!frame || !readNow(source, *frame)) return nullptr;
    return frame;
}

} // namespace vantle
