// Program frames from the application's sink to a PipeWire reader of the virtual camera
// at 1080p30, in a PipeWire session of the bench's own (daemon, session manager and the
// camera helper, on a runtime folder of their own). Reported per frame:
// - latency_*_ms: from the application handing the frame over to the reader receiving it
//   (each frame carries its number in its first pixels; both ends read CLOCK_MONOTONIC);
//   target: under 5 ms at the median and 10 ms at the 99th percentile, none lost;
// - copy_cpu_ms / enqueue_cpu_ms: the application side's thread CPU time for its one copy
//   into shared memory and for the announcement (which must copy nothing: it costs
//   microseconds, against the copy's milliseconds);
// - frames_lost: frames handed over that no reader received.
#include "app/output/VirtualCameraSink.h"
#include "platform/media/PipeWireConnection.h"

#include <QCoreApplication>

#include "bench/support/CameraSession.h"
#include "bench/support/FrameNumberStamp.h"
#include "bench/support/ReaderLatency.h"
#include "bench/support/SpinUntil.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <map>

using namespace vantle;

namespace {

constexpr int kFrames = 300;                    // 10 s at 30 frames per second
constexpr std::int64_t kPeriodNs = 1000000000 / 30;

double threadCpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_FrameToReader(benchmark::State& state)
{
    bench::CameraSession session;
    if (!session.error().isEmpty() || !session.warmUp()) {
        state.SkipWithError(session.error().toStdString().c_str());
        return;
    }
    VirtualCameraSink& sink = session.sink();
    auto rendered = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
    rendered->fill(0xFF204080);
    std::map<std::uint32_t, std::int64_t> handedOver;
    double copyCpu = 0, enqueueCpu = 0;
    std::uint32_t number = 0, notShared = 0, refused = 0;
    std::int64_t next = PipeWireConnection::monotonicNs();
    for (auto _ : state) {
        // Paced like the program frame clock: one frame per period.
        while (PipeWireConnection::monotonicNs() < next) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        next += kPeriodNs;
        ++number;
        double cpu = threadCpuNow();
        PixelBufferRef frame = sink.acquireBuffer();
        if (!frame) {
            ++refused;
            continue;
        }
        if (frame->storage() != PixelBuffer::Storage::SharedMemory) ++notShared;
        frame->copyFrom(*rendered);   // the renderer's one copy, straight into shared memory
        bench::FrameNumberStamp::write(*frame, number);
        copyCpu += threadCpuNow() - cpu;
        cpu = threadCpuNow();
        const std::int64_t at = PipeWireConnection::monotonicNs();
        const auto result = sink.enqueue(frame);
        enqueueCpu += threadCpuNow() - cpu;
        if (result != VirtualCameraSink::EnqueueResult::Sent) {
            ++refused;
            continue;
        }
        handedOver[number] = at;
    }
    session.waitForFrame(number, 1000);
    session.stopReader();

    const auto latency = bench::ReaderLatency::of(handedOver, session.arrivals());
    if (!latency.report(state, "latency")) {
        state.SkipWithError("the reader received none of the frames");
        return;
    }
    const double sent = latency.sent;
    state.counters["frame_period_ms"] = 1000.0 / 30.0;
    state.counters["copy_cpu_ms"] = sent ? copyCpu / sent * 1e3 : 0;
    state.counters["enqueue_cpu_us"] = sent ? enqueueCpu / sent * 1e6 : 0;
    state.counters["frames_refused"] = refused;
    state.counters["frames_not_in_shared_memory"] = notShared;
    const auto counters = sink.counters();
    state.counters["helper_published"] = double(counters.published);
    state.counters["helper_not_consumed"] = double(counters.notConsumed);
    state.counters["helper_rejected"] = double(counters.rejected);
    state.counters["reader_frames"] = double(session.readerFrames());
}
BENCHMARK(BM_FrameToReader)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
