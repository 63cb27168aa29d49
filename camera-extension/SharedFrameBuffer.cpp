/*
 * Turns a descriptor and a claimed geometry into a read-only mapping, or refuses with a reason.
 * map() checks the description against itself first, then against the memory behind the
 * descriptor, and maps only once both agree. The resulting object owns mapping and descriptor
 * until its last shared_ptr goes, and matches() later holds frames to the same geometry.
 */
#include "camera-extension/SharedFrameBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle {

std::shared_ptr<SharedFrameBuffer> SharedFrameBuffer::map(int fd, const camera::BufferDescription& d, std::string* error)
{
    // Each refusal goes through here, so the descriptor is closed exactly once whichever check
    // fails.
    auto fail = [&](const std::string& why) -> std::shared_ptr<SharedFrameBuffer> {
        if (fd >= 0) ::close(fd);
        if (error) *error = why;
        return nullptr;
    };
    if (fd < 0) return fail("no memory descriptor attached");
    if (d.format != camera::kFormatBGRA) return fail("unsupported pixel format " + std::to_string(d.format));
    // This has to precede the row check: with sides capped at 8192, width * 4 is at most 32768 and
    // cannot overflow.
    if (d.width <= 0 || d.height <= 0 || d.width > kMaxSide || d.height > kMaxSide)
        return fail("absurd frame size " + std::to_string(d.width) + "x" + std::to_string(d.height));
    if (d.bytesPerRow < d.width * 4) return fail("row of " + std::to_string(d.bytesPerRow) + " bytes is too short for its width");
    // Multiplied in 64 bits, since a long row times the height can exceed 32. A 1920x1080 frame
    // with rows of 7680 bytes needs 8294400.
    const std::uint64_t needed = std::uint64_t(d.bytesPerRow) * std::uint64_t(d.height);
    if (d.size < needed) return fail("buffer of " + std::to_string(d.size) + " bytes is too small for its frame");
    // The seal first, the size after: a size read while the memory may still shrink says
    // nothing, since the client could cut the memory and seal it right after. Only the
    // shrink seal matters to a read-only mapping; seals are never lifted once set.
    const int seals = ::fcntl(fd, F_GET_SEALS);
    // F_GET_SEALS fails on descriptors that do not support sealing, such as a pipe or socket.
    if (seals < 0) return fail("descriptor is not shared memory");
    if (!(seals & F_SEAL_SHRINK)) return fail("memory is not sealed against shrinking");
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return fail("descriptor is not shared memory");
    if (std::uint64_t(info.st_size) < d.size)
        return fail("memory of " + std::to_string(info.st_size) + " bytes is smaller than the " + std::to_string(d.size) +
                    " bytes described");
    // The length mapped is the described size, not the memory's own, which may be larger.
    void* mapped = ::mmap(nullptr, std::size_t(d.size), PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return fail("cannot map the memory");
    // The constructor is private, so std::make_shared could not reach it. The descriptor passes to
    // the object here.
    return std::shared_ptr<SharedFrameBuffer>(
        new SharedFrameBuffer(fd, d, static_cast<const std::uint8_t*>(mapped), std::size_t(d.size)));
}

SharedFrameBuffer::SharedFrameBuffer(int fd, const camera::BufferDescription& description, const std::uint8_t* data,
                                     std::size_t size)
    : fd_(fd), description_(description), data_(data), size_(size)
{
}

SharedFrameBuffer::~SharedFrameBuffer()
{
    ::munmap(const_cast<std::uint8_t*>(data_), size_);
    ::close(fd_);
}

bool SharedFrameBuffer::matches(const camera::FrameAnnouncement& f, std::string* why) const
{
    // Equal row length and height keep a frame within the size that map() checked.
    if (f.format == description_.format && f.width == description_.width && f.height == description_.height &&
        f.bytesPerRow == description_.bytesPerRow)
        return true;
    if (why)
        *why = "frame " + std::to_string(f.width) + "x" + std::to_string(f.height) + " (row " +
               std::to_string(f.bytesPerRow) + ") does not match its buffer " + std::to_string(description_.width) + "x" +
               std::to_string(description_.height) + " (row " + std::to_string(description_.bytesPerRow) + ")";
    return false;
}

} // namespace vantle
