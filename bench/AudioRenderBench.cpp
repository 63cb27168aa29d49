// The program mix's render callback: one virtual-microphone cycle of 128 frames at 48 kHz
// through the audio controller's whole graph with 16 microphone channels, each with its
// fader ramp, delay line and loudness meter, half of them also heard on the headphones,
// plus the effect, both mix meters and the headphone ring; reported as the median and
// 99th percentile of single cycles against the 2.67 ms period (targets: under 5 % and
// 20 %). One loudness meter's cycle alone, with and without its 100 ms refresh. Also the
// frames a microphone's sound takes to reach the virtual microphone through a channel's
// ring when producer and mixer share the cycle (target: at most two 128-frame quanta).
// Figures are reported, never asserted.
#include "Features/Audio/AEModules/VKAudioUnitBufferedOutput.h"
#include "Features/Audio/AEModules/VKBufferQueuePlayerModule.h"
#include "Features/Audio/AEModules/VKDelayedInputModule.h"
#include "Features/Audio/AEModules/VKSoundEffectResource.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/AEManagedValue.h"
#include "app/audio/engine/AERenderer.h"
#include "app/audio/engine/LUFSMeter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace vantle;

namespace {

constexpr std::uint32_t quantum = 128;
constexpr double periodMicroseconds = 1e6 * quantum / 48000.0;

struct Stereo {
    explicit Stereo(std::uint32_t frames) : samples(frames * 2)
    {
        list.mNumberBuffers = 2;
        for (int c = 0; c < 2; ++c) {
            list.mBuffers[c].mNumberChannels = 1;
            list.mBuffers[c].mDataByteSize = frames * sizeof(float);
            list.mBuffers[c].mData = samples.data() + c * frames;
        }
    }
    std::vector<float> samples;
    AudioBufferListStorage<2> list;
};

void renderCycle(VantleAudioController& controller, Stereo& out, double& sampleTime)
{
    AudioTimeStamp stamp;
    stamp.mSampleTime = sampleTime;
    stamp.mFlags = AudioTimeStamp::sampleTimeValid;
    sampleTime += quantum;
    AEManagedValueCommit();
    AERendererRender(&controller.rendererA(), out.list.list(), quantum, &stamp);
}

void BM_ProgramCycle16Channels(benchmark::State& state)
{
    VantleAudioController controller(VKSoundEffectResource::path());
    controller.setMagicWandVolume(0.3f);
    std::vector<std::shared_ptr<VKDelayedInputModule>> channels;
    for (int i = 0; i < 16; ++i) {
        auto device = std::make_shared<AEAudioDevice>(AudioObjectID(9000 + i));
        device->setUID(QStringLiteral("bench-microphone-%1").arg(i));
        auto channel = controller.addAudioInputWithDevice(device);
        channel->setShouldSendToVirtualMic(true);
        channel->setIncludeInHeadphones(i % 2 == 0);
        channel->setTargetVolume(0.5f + 0.02f * float(i));
        channel->setDelayTime(0.05 + 0.01 * i);
        channels.push_back(channel);
    }
    Stereo out(quantum), headphones(quantum);
    double sampleTime = 0;
    for (int i = 0; i < 200; ++i) renderCycle(controller, out, sampleTime);   // ramps settle, caches warm

    std::vector<double> cycles;
    cycles.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        renderCycle(controller, out, sampleTime);
        const auto end = std::chrono::steady_clock::now();
        cycles.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        controller.headphoneOutput().pull(headphones.list.list(), quantum);   // keeps the ring from filling
        benchmark::DoNotOptimize(out.samples.data());
    }
    // How often the slow cycles come (the meters refresh their loudness every 100 ms,
    // every 37.5 cycles of 128 frames).
    const auto slow = std::count_if(cycles.begin(), cycles.end(), [](double us) { return us > 1000.0; });
    state.counters["cycles_over_1ms_pct"] = 100.0 * double(slow) / double(cycles.size());
    std::sort(cycles.begin(), cycles.end());
    const double median = cycles[cycles.size() / 2];
    const double p99 = cycles[std::min(cycles.size() - 1, cycles.size() * 99 / 100)];
    state.counters["p95_us"] = cycles[cycles.size() * 95 / 100];
    state.counters["max_us"] = cycles.back();
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["median_pct_of_period"] = 100.0 * median / periodMicroseconds;
    state.counters["p99_pct_of_period"] = 100.0 * p99 / periodMicroseconds;
}
BENCHMARK(BM_ProgramCycle16Channels)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// One loudness meter alone, fed 128-frame cycles as every channel's and mix's meter is:
// what a cycle costs when the meter refreshes its values (every 100 ms) and when not.
void BM_MeterCycle(benchmark::State& state)
{
    LUFSMeter meter(48000, 2, 512, 1);
    Stereo block(quantum);
    for (std::size_t i = 0; i < block.samples.size(); ++i) block.samples[i] = 0.25f * float((i * 7919) % 101) / 101.0f;
    std::vector<double> cycles;
    cycles.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        meter.loudnessMeter.processBlock(block.list.list(), 1, int(quantum));
        cycles.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(cycles.begin(), cycles.end());
    state.counters["median_us"] = cycles[cycles.size() / 2];
    state.counters["max_us"] = cycles.back();
}
BENCHMARK(BM_MeterCycle)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// An impulse handed to a channel before the cycle that mixes it: the frame at which it
// leaves the virtual microphone, counted from the start of that cycle.
void BM_MicrophoneToVirtualMicLatency(benchmark::State& state)
{
    VantleAudioController controller(QStringLiteral("/nonexistent/effect.caf"));
    auto channel = controller.addBufferStreamWithIdentifier(QStringLiteral("microphone"), 48000, 2);
    channel->setShouldSendToVirtualMic(true);
    channel->setCurrentVolume(1.0f);
    channel->setTargetVolume(1.0f);
    Stereo out(quantum);
    double sampleTime = 0;
    double latency = -1;
    for (auto _ : state) {
        // The microphone's quantum k is captured, then the mix's quantum k runs.
        std::vector<float> input(quantum * 2, 0.0f);
        input[0] = input[1] = 1.0f;   // the impulse at the first frame of the quantum
        renderCycle(controller, out, sampleTime);   // earlier cycles: nothing pending
        VKBufferQueuePlayerModuleEnqueueSampleBuffer(channel.get(), input.data(), quantum, 2, 48000);
        std::int64_t frame = -1;
        for (int cycle = 0; cycle < 4 && frame < 0; ++cycle) {
            renderCycle(controller, out, sampleTime);
            for (std::uint32_t n = 0; n < quantum; ++n)
                if (out.samples[n] > 0.5f) frame = std::int64_t(cycle) * quantum + n;
        }
        latency = double(frame) + quantum;   // plus the microphone's own capture quantum
    }
    state.counters["latency_frames"] = latency;
    state.counters["latency_quanta"] = latency / quantum;
}
BENCHMARK(BM_MicrophoneToVirtualMicLatency)->Iterations(20);

} // namespace
