/*
 * Lays out, allocates, copies and converts single video frames. One pair of static functions
 * decides row widths and total size, and the allocation, plane addresses and copies all follow
 * from them, so a change of layout belongs there. Creation yields either heap memory or a sealed
 * memfd mapping, and the destructor releases whichever it was. There is no locking for the pixels:
 * callers must keep writers and readers of a frame apart.
 */
#include "platform/media/PixelBuffer.h"

#include "platform/core/ParallelWork.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vantle {

namespace {

// The memory itself starts on a 64-byte or page boundary, so rows start at addresses divisible by
// 16.
constexpr int kRowAlignment = 16;
// Keeps sizes within int, which allocate() relies on: 16384 x 16384 in BGRA is 1073741824 bytes.
constexpr int kMaximumSide = 16384;

// For values from zero up: 1366 BGRA pixels are 5464 bytes, and (5464 + 15) / 16 * 16 gives 5472.
int alignUp(int value, int alignment) { return (value + alignment - 1) / alignment * alignment; }

} // namespace

// A plane the format does not have gets 0. Odd widths round up to a full U,V pair: 17 pixels need
// 18 chroma bytes, and both planes' rows become 32.
int PixelBuffer::bytesPerRowFor(PixelGeometry geometry, int plane)
{
    if (geometry.format == PixelFormat::BGRA)
        return plane == 0 ? alignUp(geometry.width * 4, kRowAlignment) : 0;
    // NV12: the chroma plane holds one U,V pair per two luma samples, so its rows are as
    // wide in bytes as the (even) luma row.
    if (plane == 0)
        return alignUp(geometry.width, kRowAlignment);
    return plane == 1 ? alignUp((geometry.width + 1) / 2 * 2, kRowAlignment) : 0;
}

// 0 means the geometry is refused, and allocate() fails on it. 1920 x 1080 in NV12 gives 1920 *
// 1080 + 1920 * 540 = 3110400 bytes; an odd height rounds the chroma rows up.
std::size_t PixelBuffer::sizeFor(PixelGeometry geometry)
{
    if (!geometry.isValid() || geometry.width > kMaximumSide || geometry.height > kMaximumSide)
        return 0;
    std::size_t size = std::size_t(bytesPerRowFor(geometry, 0)) * geometry.height;
    if (geometry.format == PixelFormat::NV12)
        size += std::size_t(bytesPerRowFor(geometry, 1)) * ((geometry.height + 1) / 2);
    return size;
}

std::shared_ptr<PixelBuffer> PixelBuffer::create(PixelGeometry geometry, Storage storage)
{
    return std::shared_ptr<PixelBuffer>(allocate(geometry, storage));
}

// Returns a bare pointer the caller owns, so that create() can use the ordinary deleter and the
// pool its own. Heap pixels start uninitialised.
PixelBuffer* PixelBuffer::allocate(PixelGeometry geometry, Storage storage)
{
    const std::size_t size = sizeFor(geometry);
    if (size == 0)
        return nullptr;
    if (storage == Storage::Memory) {
        // aligned_alloc wants a size that is a multiple of the alignment; the padding is not
        // counted in size_.
        auto* data = static_cast<std::uint8_t*>(std::aligned_alloc(64, alignUp(int(size), 64)));
        if (!data)
            return nullptr;
        return new PixelBuffer(geometry, storage, data, size, -1);
    }
    const int fd = memfd_create("vantle-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return nullptr;
    // Has to come before the seals, which forbid any later change of size.
    if (ftruncate(fd, off_t(size)) != 0) {
        close(fd);
        return nullptr;
    }
    // The size is fixed for good: a reader that maps the frame can trust it.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    // MAP_SHARED makes writes here visible to another process that maps the descriptor. The seals
    // fix the size, not the contents.
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    return new PixelBuffer(geometry, storage, static_cast<std::uint8_t*>(mapped), size, fd);
}

PixelBuffer::PixelBuffer(PixelGeometry geometry, Storage storage, std::uint8_t* data, std::size_t size, int fd)
    : geometry_(geometry), storage_(storage), data_(data), size_(size), fd_(fd)
{
}

PixelBuffer::~PixelBuffer()
{
    if (storage_ == Storage::Memory) {
        std::free(data_);
    } else {
        munmap(data_, size_);
        close(fd_);
    }
}

int PixelBuffer::bytesPerRow(int plane) const { return bytesPerRowFor(geometry_, plane); }

int PixelBuffer::planeHeight(int plane) const
{
    if (plane == 0)
        return geometry_.height;
    return plane == 1 && geometry_.format == PixelFormat::NV12 ? (geometry_.height + 1) / 2 : 0;
}

// as_const picks the const overload; without it this function would call itself without end.
std::uint8_t* PixelBuffer::planeData(int plane)
{
    return const_cast<std::uint8_t*>(std::as_const(*this).planeData(plane));
}

const std::uint8_t* PixelBuffer::planeData(int plane) const
{
    if (plane == 0)
        return data_;
    // The chroma plane follows the padded luma rows directly: at byte 2073600 for 1920 x 1080.
    if (plane == 1 && geometry_.format == PixelFormat::NV12)
        return data_ + std::size_t(bytesPerRow(0)) * geometry_.height;
    return nullptr;
}

namespace {

// Rows of `rowBytes` bytes, copied in bands side by side: one thread alone moves a 1080p
// frame at a fraction of the memory's speed.
void copyRows(std::uint8_t* to, std::size_t toStride, const std::uint8_t* from, std::size_t fromStride,
              std::size_t rowBytes, std::size_t rows)
{
    // Each index writes a different row, so the bands need no lock among themselves.
    parallel::forEachIndex(
        rows, [&](std::size_t row) { std::memcpy(to + row * toStride, from + row * fromStride, rowBytes); }, 32);
}

} // namespace

bool PixelBuffer::copyFrom(const PixelBuffer& source)
{
    if (source.geometry_ != geometry_)
        return false;
    for (int plane = 0; plane < planeCount(); ++plane)
        copyRows(planeData(plane), std::size_t(bytesPerRow(plane)), source.planeData(plane),
                 std::size_t(source.bytesPerRow(plane)),
                 std::size_t(std::min(bytesPerRow(plane), source.bytesPerRow(plane))), std::size_t(planeHeight(plane)));
    presentationTime_ = source.presentationTime_;
    return true;
}

// The part's first byte is at y * stride + x * 4: for x 100, y 50 and a stride of 7680 that is
// 384400. As the geometries are equal, one bounds check covers both frames.
bool PixelBuffer::copyPartFrom(const PixelBuffer& source, const QRect& part)
{
    if (source.geometry_ != geometry_ || geometry_.format != PixelFormat::BGRA || part.isEmpty() ||
        !QRect(0, 0, width(), height()).contains(part))
        return false;
    const std::size_t toStride = std::size_t(bytesPerRow(0)), fromStride = std::size_t(source.bytesPerRow(0));
    const std::size_t left = std::size_t(part.x()) * 4, top = std::size_t(part.y());
    copyRows(data_ + top * toStride + left, toStride, source.data_ + top * fromStride + left, fromStride,
             std::size_t(part.width()) * 4, std::size_t(part.height()));
    return true;
}

void PixelBuffer::fill(std::uint32_t argb)
{
    if (geometry_.format == PixelFormat::NV12) {
        // Black in limited range is luma 16 with both chroma values at the neutral 128; `argb` is
        // not used here.
        std::memset(planeData(0), 16, std::size_t(bytesPerRow(0)) * planeHeight(0));
        std::memset(planeData(1), 128, std::size_t(bytesPerRow(1)) * planeHeight(1));
        return;
    }
    for (int row = 0; row < geometry_.height; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(data_ + std::size_t(row) * bytesPerRow(0));
        std::fill(pixels, pixels + geometry_.width, argb);
    }
}

// Copying the returned QImage still shares the frame's memory; only a deep copy, as in toImage(),
// may outlive the buffer.
QImage PixelBuffer::imageView() const
{
    if (geometry_.format != PixelFormat::BGRA)
        return {};
    // Little-endian BGRA bytes are exactly QImage's 32-bit ARGB words.
    return QImage(data_, geometry_.width, geometry_.height, bytesPerRow(0), QImage::Format_ARGB32_Premultiplied);
}

QImage PixelBuffer::toImage() const
{
    if (geometry_.format == PixelFormat::BGRA) return imageView().copy();
    // NV12 as cameras give it: BT.601, limited range.
    QImage image(geometry_.width, geometry_.height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    const auto clampByte = [](int v) { return std::clamp(v, 0, 255); };
    const uint8_t* luma = planeData(0);
    const uint8_t* chroma = planeData(1);
    for (int y = 0; y < geometry_.height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint8_t* yRow = luma + std::size_t(y) * bytesPerRow(0);
        // Two rows and two columns share one U,V pair: pixels 4 and 5 both read bytes 4 and 5 of
        // this row.
        const uint8_t* uvRow = chroma + std::size_t(y / 2) * bytesPerRow(1);
        for (int x = 0; x < geometry_.width; ++x) {
            // Fixed point with 8 fraction bits; the 128 added below rounds. Y 81, U 90, V 240
            // gives c 19370, d -38, e 112, hence red 255, green 0 and blue -1, which the clamp
            // lifts to 0.
            const int c = (int(yRow[x]) - 16) * 298;
            const int d = int(uvRow[(x / 2) * 2]) - 128;
            const int e = int(uvRow[(x / 2) * 2 + 1]) - 128;
            out[x] = qRgb(clampByte((c + 409 * e + 128) >> 8), clampByte((c - 100 * d - 208 * e + 128) >> 8),
                          clampByte((c + 516 * d + 128) >> 8));
        }
    }
    return image;
}

std::shared_ptr<PixelBuffer> PixelBuffer::fromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto buffer = create({PixelFormat::BGRA, converted.width(), converted.height()});
    if (!buffer)
        return nullptr;
    // Row by row, since the image's stride may differ from the buffer's; padding bytes are left
    // alone.
    for (int row = 0; row < converted.height(); ++row)
        std::memcpy(buffer->planeData(0) + std::size_t(row) * buffer->bytesPerRow(0), converted.constScanLine(row),
                    std::size_t(converted.width()) * 4);
    return buffer;
}

} // namespace vantle
