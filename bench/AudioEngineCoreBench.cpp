// Costs of the engine's audio-thread building blocks for one cycle of 512 stereo frames at
// 48 kHz (a cycle lasts 10.7 ms): ring hand-over, a buffer-stack mix with faders, a
// managed-value read, a list mix, and an FFT convolution block.
#include "app/audio/engine/AEAudioRingBuffer.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEDSPFFTConvolution.h"
#include "app/audio/engine/AEDSPUtilities.h"
#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/AEManagedValue.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace vantle;

namespace {

constexpr std::uint32_t cycleFrames = 512;

// One mono buffer per channel, 4 bytes a sample, so 512 frames make 2048 bytes each. The list
// points into the two vectors: resizing them would leave it dangling, and a copy of this struct
// would still point at the samples of the source.
struct StereoBuffers {
    explicit StereoBuffers(std::uint32_t frames, float value)
        : left(frames, value)
        , right(frames, value)
    {
        storage.mNumberBuffers = 2;
        storage.mBuffers[0] = {1, frames * 4, left.data()};
        storage.mBuffers[1] = {1, frames * 4, right.data()};
    }
    std::vector<float> left;
    std::vector<float> right;
    AudioBufferListStorage<2> storage;
};

// Enqueue and dequeue alternate on one thread, so the figure holds the cost of the hand-over
// without contention between two threads.
void BM_AudioRingEnqueueDequeue(benchmark::State& state)
{
    AEAudioRingBuffer ring;
    AEAudioRingBufferInit(&ring, 4096, 2, 48000);
    StereoBuffers in(cycleFrames, 0.5f);
    StereoBuffers out(cycleFrames, 0.0f);
    const AudioTimeStamp timestamp = AETimeStampFromSampleTime(0);
    for (auto _ : state) {
        AEAudioRingBufferEnqueue(&ring, in.storage.list(), &timestamp, cycleFrames);
        // Passed by pointer, so it is set afresh on every pass and no count from an earlier
        // dequeue carries over.
        std::uint32_t frames = cycleFrames;
        AEAudioRingBufferDequeue(&ring, &frames, out.storage.list(), nullptr);
        benchmark::DoNotOptimize(out.left.data());
    }
    // Items are frames, so the reported rate compares directly with real time: a pass of 10
    // microseconds shows as 51.2 million per second against the 48,000 needed.
    state.SetItemsProcessed(state.iterations() * cycleFrames);
    AEAudioRingBufferDestroy(&ring);
}
BENCHMARK(BM_AudioRingEnqueueDequeue);

// Four sources: push, fade and pan each, mix them all, add the mix to the output.
void BM_BufferStackMixCycle(benchmark::State& state)
{
    AEBufferStack* stack = AEBufferStackCreateWithOptions(64, 72);
    StereoBuffers output(cycleFrames, 0.0f);
    // Kept outside the loop so that the fader state of each source carries over from one cycle to
    // the next, as in continuous playback.
    float volumes[4] = {0, 0, 0, 0};
    float balances[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        // Without this the four pushes of every pass would pile up on those of the pass before.
        AEBufferStackClear(stack);
        AEBufferStackSetFrameCount(stack, cycleFrames);
        for (int source = 0; source < 4; ++source) {
            // Sources 0 and 2 are stereo, 1 and 3 mono, so the fill below goes by the list's own
            // buffer count.
            const AudioBufferList* list = AEBufferStackPushWithChannels(stack, 1, source % 2 ? 1 : 2);
            for (std::uint32_t c = 0; c < list->mNumberBuffers; ++c)
                std::fill_n(static_cast<float*>(list->mBuffers[c].mData), cycleFrames, 0.25f);
            // The balances spread the sources across the field: -0.3, -0.1, 0.1 and 0.3.
            AEBufferStackApplyFaders(stack, 0.8f, &volumes[source], source * 0.2f - 0.3f, &balances[source]);
        }
        AEBufferStackMixTop(stack, 0);
        AEBufferStackAddToBufferList(stack, 1, output.storage.list());
        benchmark::DoNotOptimize(output.left.data());
    }
    state.SetItemsProcessed(state.iterations() * cycleFrames);
    AEBufferStackDestroy(stack);
}
BENCHMARK(BM_BufferStackMixCycle);

void BM_ManagedValueRead(benchmark::State& state)
{
    int payload = 1;
    AEManagedValue value;
    // The payload is a local variable, so releasing it must free nothing.
    value.setReleaseBlock([](void*) {});
    value.setPointerValue(&payload);
    // Opened once before the loop, so the timing covers the read and not the entry into the scope.
    AEAudioThreadReadScope cycle;
    for (auto _ : state) benchmark::DoNotOptimize(AEManagedValueCurrentValue(&value));
}
BENCHMARK(BM_ManagedValueRead);

void BM_MixListsStereo(benchmark::State& state)
{
    StereoBuffers a(cycleFrames, 0.5f);
    StereoBuffers b(cycleFrames, 0.25f);
    for (auto _ : state) {
        // The output is b itself, so each pass mixes into the result of the last. With 0.7 on a
        // and 0.3 on b, the first pass gives 0.425 and later ones settle at 0.5 instead of
        // growing.
        AEDSPMixLists(a.storage.list(), b.storage.list(), 0.7f, 0.3f, true, cycleFrames, b.storage.list());
        benchmark::DoNotOptimize(b.left.data());
    }
    state.SetItemsProcessed(state.iterations() * cycleFrames);
}
BENCHMARK(BM_MixListsStereo);

void BM_FFTConvolutionBlock(benchmark::State& state)
{
    const int filterLength = int(state.range(0));
    // A full linear convolution is one sample shorter than both lengths together: 512 frames with
    // 64 taps give 575 samples, with 512 taps 1023.
    AEDSPFFTConvolution* setup = AEDSPFFTConvolutionCreate(int(cycleFrames) + filterLength - 1);
    // Equal taps that sum to one, so a constant input keeps its level once the filter has filled.
    std::vector<float> filter(std::size_t(filterLength), 1.0f / float(filterLength));
    AEDSPFFTConvolutionPrepareContinuous(setup, filter.data(), filterLength, AEDSPFFTConvolutionOperationConvolutionKeepTail);
    std::vector<float> input(cycleFrames, 0.5f);
    std::vector<float> output(cycleFrames);
    for (auto _ : state) {
        AEDSPFFTConvolutionRunContinuous(setup, input.data(), int(cycleFrames), output.data(), int(cycleFrames));
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * cycleFrames);
    AEDSPFFTConvolutionDestroy(setup);
}
BENCHMARK(BM_FFTConvolutionBlock)->Arg(64)->Arg(512);

} // namespace
