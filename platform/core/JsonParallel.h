// Runs the work of a large JSON value (the cards of a script, thousands of them) on
// several threads: reading and writing such a value is pure data work, element by
// element, and a document opens and saves in a fraction of the time when the elements
// are shared out. Work already running on a helper is not shared out again.
#pragma once

#include "platform/core/Json.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace vantle::json {

// Values with fewer elements than this are worked through on the calling thread.
inline constexpr std::size_t parallelThreshold = 128;

// Whether this thread is already working through shared-out chunks.
inline bool& workingThroughChunks()
{
    thread_local bool working = false;
    return working;
}

// Calls `work(chunk)` for every chunk index below `chunks`, on the calling thread and up
// to seven helpers, and returns once all are done. The first exception thrown is
// rethrown here after the other chunks finish.
template <typename Work>
void forEachChunk(std::size_t chunks, const Work& work)
{
    std::atomic<std::size_t> next{0};
    std::exception_ptr error;
    std::atomic<bool> failed{false};
    auto run = [&] {
        for (std::size_t i = next++; i < chunks; i = next++) {
            try {
                work(i);
            } catch (...) {
                if (!failed.exchange(true)) error = std::current_exception();
            }
        }
    };
    const bool nested = workingThroughChunks();
    const std::size_t helpers = nested ? 0
                                       : std::min<std::size_t>({7, chunks > 0 ? chunks - 1 : 0,
                                                                std::max(1u, std::thread::hardware_concurrency()) - 1});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back([&] {
                workingThroughChunks() = true;
                run();
            });
        } catch (const std::system_error&) {
            break;   // no thread to spare: this one does the rest
        }
    }
    workingThroughChunks() = true;
    run();
    workingThroughChunks() = nested;
    for (std::thread& thread : threads) thread.join();
    if (error) std::rethrow_exception(error);
}

// Sets `items` to `count` values, item i to `make(i)`; for a long list the items are
// made on several threads, so `make` must only read what they are made from.
template <typename Make>
void fillList(std::vector<Json>& items, std::size_t count, const Make& make)
{
    items.resize(count);
    if (count < parallelThreshold) {
        for (std::size_t i = 0; i < count; ++i) items[i] = make(i);
        return;
    }
    constexpr std::size_t perChunk = 16;
    forEachChunk((count + perChunk - 1) / perChunk, [&](std::size_t chunk) {
        const std::size_t end = std::min(count, (chunk + 1) * perChunk);
        for (std::size_t i = chunk * perChunk; i < end; ++i) items[i] = make(i);
    });
}

} // namespace vantle::json
