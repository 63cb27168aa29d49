// Drives a VantleAudioController's graph by hand, the way the virtual microphone's and
// the headphones' IO threads do: a program cycle commits pending swaps and renders
// renderer A into a stereo output; a headphone cycle runs the headphone output's pull.
// Sources are buffer-queue channels fed constant levels, so each mix shows which
// channels reached it and at what gain.
#pragma once

#include "Features/Audio/AEModules/VKAudioUnitBufferedOutput.h"
#include "Features/Audio/AEModules/VKBufferQueuePlayerModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/engine/AEManagedValue.h"
#include "app/audio/engine/AERenderer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vantle::test {

// Stereo non-interleaved frames owned by the test.
struct StereoBlock {
    explicit StereoBlock(std::uint32_t frames, std::uint32_t channels = 2)
        : frames(frames), samples(std::size_t(frames) * channels, 0.0f)
    {
        storage.mNumberBuffers = channels;
        for (std::uint32_t c = 0; c < channels; ++c) {
            storage.mBuffers[c].mNumberChannels = 1;
            storage.mBuffers[c].mDataByteSize = frames * sizeof(float);
            storage.mBuffers[c].mData = samples.data() + std::size_t(c) * frames;
        }
    }
    float* channel(std::uint32_t c) { return samples.data() + std::size_t(c) * frames; }
    float at(std::uint32_t c, std::uint32_t frame) const { return samples[std::size_t(c) * frames + frame]; }
    float last(std::uint32_t c) const { return at(c, frames - 1); }
    AudioBufferList* list() { return storage.list(); }

    std::uint32_t frames;
    std::vector<float> samples;
    AudioBufferListStorage<8> storage;
};

inline void runMainLoopBriefly()
{
    // Lets the managed values' release timers and queued main-thread work run.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs `cycle` and the main loop until `done` holds or a generous limit passes; answers done().
template <typename Cycle, typename Done>
bool runUntil(Cycle cycle, Done done)
{
    QDeadlineTimer limit(10000);
    while (!done() && !limit.hasExpired()) {
        cycle();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return done();
}

class ControllerHarness {
public:
    // A missing effect file leaves the graph without the sound effect.
    explicit ControllerHarness(const QString& effectPath = QStringLiteral("/nonexistent/effect.caf"))
        : controller(effectPath)
    {
    }

    // One virtual-microphone cycle; the program mix is in the returned block.
    StereoBlock renderProgram(std::uint32_t frames)
    {
        StereoBlock out(frames);
        renderProgramInto(out);
        return out;
    }

    // The same into the caller's block (allocates nothing).
    void renderProgramInto(StereoBlock& out)
    {
        const std::uint32_t frames = out.frames;
        AudioTimeStamp stamp;
        stamp.mSampleTime = sampleTime;
        stamp.mFlags = AudioTimeStamp::sampleTimeValid;
        sampleTime += frames;
        AEManagedValueCommit();
        AERendererRender(&controller.rendererA(), out.list(), frames, &stamp);
    }

    // One headphone-device cycle of a `channels`-channel device.
    StereoBlock pullHeadphones(std::uint32_t frames, std::uint32_t channels = 2)
    {
        StereoBlock out(frames, channels);
        for (float& sample : out.samples) sample = 99.0f;   // the pull must write every sample it owns
        controller.headphoneOutput().pull(out.list(), frames);
        return out;
    }

    // A 48 kHz stereo channel at full fader that starts at full gain (no ramp).
    std::shared_ptr<VKBufferQueuePlayerModule> addSource(const QString& id, bool headphones, bool virtualMic,
                                                         float volume = 1.0f)
    {
        auto source = controller.addBufferStreamWithIdentifier(id, 48000, 2);
        source->setIncludeInHeadphones(headphones);
        source->setShouldSendToVirtualMic(virtualMic);
        source->setCurrentVolume(volume);
        source->setTargetVolume(volume);
        return source;
    }

    // Enqueues `frames` frames of a constant level (both channels).
    static bool feed(VKBufferQueuePlayerModule& source, float level, std::uint32_t frames)
    {
        std::vector<float> interleaved(std::size_t(frames) * 2, level);
        return VKBufferQueuePlayerModuleEnqueueSampleBuffer(&source, interleaved.data(), frames, 2, 48000) == 0;
    }

    // Enqueues `frames` frames of a 1 kHz sine (both channels), continuing its phase.
    bool feedTone(VKBufferQueuePlayerModule& source, float amplitude, std::uint32_t frames)
    {
        std::vector<float> interleaved(std::size_t(frames) * 2);
        for (std::uint32_t n = 0; n < frames; ++n, ++tonePhase)
            interleaved[2 * n] = interleaved[2 * n + 1] =
                amplitude * float(std::sin(2.0 * 3.141592653589793 * 1000.0 * double(tonePhase) / 48000.0));
        return VKBufferQueuePlayerModuleEnqueueSampleBuffer(&source, interleaved.data(), frames, 2, 48000) == 0;
    }

    VantleAudioController controller;
    double sampleTime = 0;
    std::uint64_t tonePhase = 0;
};

} // namespace vantle::test
