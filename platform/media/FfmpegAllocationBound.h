// FFmpeg's bound on a single allocation (av_max_alloc) is one number for the whole process,
// and a movie's index is one block of 24 bytes a frame: a 60 fps movie longer than about
// 19 hours (30 fps: 39) needs more than kLargestFfmpegAllocation, and the demuxer then
// drops the index (the movie opens, but shows and seeks nothing) or refuses the file.
// A table can be no bigger than some multiple of the file that declares it, though: while
// one of these lives, the bound is raised to what a file of its size may need (within a
// ceiling), so a long movie keeps its index while a small file that declares a huge table
// is still refused. Each reader of a file holds one for as long as its demuxer is open;
// the bound follows the largest file open, and returns to kLargestFfmpegAllocation when
// the last is closed. Any thread may make or destroy one.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace vantle {

class FfmpegAllocationBound {
public:
    // What one allocation may take while a file of `fileBytes` is open: eight times its
    // size (room for the index of a movie of a dozen bytes a frame, the least a coded
    // picture takes with its sample table), never less than kLargestFfmpegAllocation and
    // never more than 4 GiB.
    static std::size_t forFileSize(std::int64_t fileBytes);

    // Raises the bound for the file at `path` (a file that is not a regular one raises
    // nothing) until destroyed.
    explicit FfmpegAllocationBound(const QString& path);
    ~FfmpegAllocationBound();
    FfmpegAllocationBound(const FfmpegAllocationBound&) = delete;
    FfmpegAllocationBound& operator=(const FfmpegAllocationBound&) = delete;

private:
    std::size_t bound_;
};

} // namespace vantle
