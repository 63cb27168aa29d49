#include "platform/media/FfmpegAllocationBound.h"

#include "platform/media/FfmpegSupport.h"

#include <QFile>

#include <algorithm>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace vantle {

namespace {

constexpr std::size_t bytesOfTableForEachFileByte = 8;
constexpr std::size_t largestBound = std::size_t(4) << 30;

// The bounds of the files open now. FFmpeg reads its bound without a lock; it is only
// ever set here, under this one, to the largest of these.
std::mutex& boundsLock()
{
    static std::mutex lock;
    return lock;
}
std::multiset<std::size_t>& openBounds()
{
    static std::multiset<std::size_t> bounds;
    return bounds;
}

void applyLargest()
{
    const auto& bounds = openBounds();
    av_max_alloc(bounds.empty() ? kLargestFfmpegAllocation : *bounds.rbegin());
}

} // namespace

std::size_t FfmpegAllocationBound::forFileSize(std::int64_t fileBytes)
{
    if (fileBytes <= 0) return kLargestFfmpegAllocation;
    const std::size_t bytes = std::size_t(fileBytes);
    if (bytes > largestBound / bytesOfTableForEachFileByte) return largestBound;
    return std::max(kLargestFfmpegAllocation, bytes * bytesOfTableForEachFileByte);
}

FfmpegAllocationBound::FfmpegAllocationBound(const QString& path)
{
    struct stat st {};
    const bool regular = ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
    bound_ = forFileSize(regular ? std::int64_t(st.st_size) : 0);
    std::lock_guard guard(boundsLock());
    openBounds().insert(bound_);
    applyLargest();
}

FfmpegAllocationBound::~FfmpegAllocationBound()
{
    std::lock_guard guard(boundsLock());
    auto& bounds = openBounds();
    bounds.erase(bounds.find(bound_));
    applyLargest();
}

} // namespace vantle
