// Shares pure data work (the cards of a script, the files of a package folder) out over
// a few threads. Opening and saving a large document is such work, element by element,
// and finishes in a fraction of the time when the elements are shared out.
//
// The helpers are started once and wait between runs: starting threads for every run
// costs more than the work of a small run, and threads that stay keep their allocator
// caches warm. Work already running on a helper, or started while another thread's work
// holds the helpers, runs on the calling thread alone. A thread granted real-time
// priority (see ThreadPriority) shares its work out to helpers of its own, real time as
// well, which serve no other thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <atomic>
#include <mutex>

namespace vantle::parallel {

// Runs of fewer elements than this are worked through on the calling thread.
inline constexpr std::size_t threshold = 128;

// Runs `job` on the calling thread and on up to `helpers` of the shared helpers at
// once, and returns when every copy has returned. `job` must share its work out itself
// (see forEachChunk) and must not throw.
void runShared(std::size_t helpers, const std::function<void()>& job);

// The number of helpers there are (at most seven, fewer on a small machine or where the
// process may run on fewer processors).
std::size_t helperCount();

// Calls `work(chunk)` for every chunk index below `chunks`, on the calling thread and the
// helpers, and returns once all are done. When chunks fail, the error of the first
// failing chunk is rethrown here, after the others finish, so a failure reads the same
// however the work was shared out.
template <typename Work>
void forEachChunk(std::size_t chunks, const Work& work)
{
    std::atomic<std::size_t> next{0};
    std::mutex errorLock;
    std::exception_ptr error;
    std::size_t errorChunk = chunks;
    runShared(chunks > 0 ? chunks - 1 : 0, [&] {
        for (std::size_t i = next++; i < chunks; i = next++) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorLock);
                if (i < errorChunk) {
                    errorChunk = i;
                    error = std::current_exception();
                }
            }
        }
    });
    if (error) std::rethrow_exception(error);
}

// Calls `work(i)` for every index below `count`; a long run is shared out, so `work` must
// only read what is shared and write only what index i owns. A failure rethrows the
// error of the first failing index, as a plain loop would.
template <typename Work>
void forEachIndex(std::size_t count, const Work& work, std::size_t perChunk = 16)
{
    if (count < threshold) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    forEachChunk((count + perChunk - 1) / perChunk, [&](std::size_t chunk) {
        const std::size_t end = std::min(count, (chunk + 1) * perChunk);
        for (std::size_t i = chunk * perChunk; i < end; ++i) work(i);
    });
}

} // namespace vantle::parallel
