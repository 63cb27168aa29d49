// The real-time trap catches what audio code must not do, and the engine's audio-thread
// paths do none of it: a renderer whose block pushes, mixes, applies faders and outputs;
// managed-value reads and commits; ring hand-over; endpoint posts.
#include "app/audio/engine/AEAudioRingBuffer.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEDSPFFTConvolution.h"
#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/AEMainThreadEndpoint.h"
#include "app/audio/engine/AEManagedValue.h"
#include "app/audio/engine/AERenderer.h"

#include "tests/app/audio/engine/EngineTestBuffers.h"
#include "tests/support/RealTimeTrap.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <semaphore.h>
#include <thread>

using namespace vantle;
using vantle::test::RealTimeTrap;
using vantle::test::TestBufferList;

namespace {

// Keeps the compiler from dropping a deliberate allocation.
void* volatile sink;

} // namespace

TEST(RealTimeTrap, CatchesAllocationsAndFrees)
{
    RealTimeTrap trap;
    {
        // The inner block ends the scope before the results are checked, so allocations made by
        // the test framework are not counted.
        RealTimeTrap::Scope scope(trap);
        sink = new int(3);
        delete static_cast<int*>(sink);
    }
    // A free counts like an allocation, so one new and one delete make 2, while the first
    // violation keeps naming the earlier call.
    EXPECT_EQ(trap.allocations(), 2);
    EXPECT_STREQ(trap.firstViolation(), "operator new");

    // Plain malloc is not caught in every build, so this part runs only where the trap reports
    // that it is.
    if (RealTimeTrap::trapCatchesMalloc()) {
        trap.reset();
        {
            RealTimeTrap::Scope scope(trap);
            sink = std::malloc(16);
            std::free(sink);
        }
        EXPECT_EQ(trap.allocations(), 2);
        EXPECT_STREQ(trap.firstViolation(), "malloc");
    }
}

TEST(RealTimeTrap, CatchesBlockingLocksButNotTryLocks)
{
    std::mutex mutex;
    sem_t semaphore;
    // Starts at 1 and is posted once below, so the later sem_wait finds a count of 2 and returns
    // at once.
    sem_init(&semaphore, 0, 1);
    RealTimeTrap trap;
    {
        RealTimeTrap::Scope scope(trap);
        if (mutex.try_lock()) mutex.unlock();
        sem_post(&semaphore);
    }
    EXPECT_EQ(trap.violations(), 0);
    {
        RealTimeTrap::Scope scope(trap);
        // Nobody else holds the mutex, yet the call counts: the trap objects to the blocking kind
        // of call, not to an actual wait. Unlocking adds nothing, so the lock and the semaphore
        // wait make 2.
        mutex.lock();
        mutex.unlock();
        sem_wait(&semaphore);
    }
    EXPECT_EQ(trap.locks(), 2);
    EXPECT_STREQ(trap.firstViolation(), "pthread_mutex_lock");
    sem_destroy(&semaphore);
}

TEST(RealTimeTrap, TrapsOnlyTheThreadWithTheScope)
{
    RealTimeTrap trap;
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    // Started before the scope opens, because creating a thread may itself allocate. It spins on
    // `go` and reports through `done`, so its ten allocations all happen while the other thread is
    // trapped.
    std::thread other([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 10; ++i) delete new int(i);
        done.store(true);
    });
    {
        RealTimeTrap::Scope scope(trap);
        go.store(true);
        while (!done.load()) std::this_thread::yield();
    }
    other.join();
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
}

// A mix cycle as the channel modules run it, inside the trap on the rendering thread.
TEST(RealTimeTrap, RendererCycleAllocatesAndLocksNothing)
{
    AERenderer renderer;
    renderer.setSampleRate(48000);
    float volume = 1.0f;
    float balance = 0.0f;
    float target = 0.5f;
    // The convolution is created and prepared before the audio thread starts, leaving only its
    // running to happen inside the trap.
    AEDSPFFTConvolution* convolution = AEDSPFFTConvolutionCreate(1024);
    // Four values are given for eight taps; the language sets the rest to zero.
    const float filter[8] = {1, 0.5f, 0.25f, 0.125f};
    AEDSPFFTConvolutionPrepareContinuous(convolution, filter, 8, AEDSPFFTConvolutionOperationConvolutionKeepTail);
    renderer.setBlock([&](const AERenderCycle* cycle) {
        const AudioBufferList* microphone = AEBufferStackPushWithChannels(cycle->stack, 1, 1);
        auto* samples = static_cast<float*>(microphone->mBuffers[0].mData);
        for (std::uint32_t n = 0; n < cycle->frames; ++n) samples[n] = float(n % 64) / 64.0f;
        // Input and output are the same buffer, so the convolution works in place.
        AEDSPFFTConvolutionRunContinuous(convolution, samples, int(cycle->frames), samples, int(cycle->frames));
        // `volume` and `balance` live outside the block and are passed by address, so their state
        // carries over from one cycle to the next.
        AEBufferStackApplyFaders(cycle->stack, target, &volume, -0.3f, &balance);
        const AudioBufferList* music = AEBufferStackPushStereo(cycle->stack, 1);
        for (std::uint32_t c = 0; c < 2; ++c)
            std::fill_n(static_cast<float*>(music->mBuffers[c].mData), cycle->frames, 0.1f);
        AEBufferStackDuplicateTop(cycle->stack);
        const float gains[] = {1.0f, 0.5f, 0.25f};
        // The stack holds the microphone, the music and its duplicate; all three become one
        // buffer, which is output and then popped, so the cycle ends with nothing left behind.
        AEBufferStackMixTopWithGains(cycle->stack, 3, gains);
        AERenderCycleOutput(cycle, 1);
        AEBufferStackPop(cycle->stack, 1);
    });

    TestBufferList output(2, 1024);
    RealTimeTrap trap;
    std::thread audio([&] {
        std::uint64_t host = AEHostTimeNow();
        for (int i = 0; i < 200; ++i) {
            const AudioTimeStamp timestamp = AETimeStampFromHostTicks(host);
            // Runs through 128, 256, 512 and 1024, never more than the output list holds. 200
            // cycles are 50 rounds of 1920 frames, hence the expected sample time of 96,000.
            const std::uint32_t frames = 128u << (i % 4);
            RealTimeTrap::Scope scope(trap);
            AEManagedValueCommit();
            AERendererRender(&renderer, output.list(), frames, &timestamp);
            host += AEHostTicksFromSeconds(frames / 48000.0);
        }
    });
    audio.join();
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
    EXPECT_EQ(AERendererSampleTime(&renderer), 50u * (128 + 256 + 512 + 1024));
    // Shows that the cycles really produced sound. The last one, i = 199, has 1024 frames, so
    // frame 100 belongs to it.
    EXPECT_NE(output.at(1, 100), 0.0f);
    // Only after the join, since the block uses the convolution on the audio thread.
    AEDSPFFTConvolutionDestroy(convolution);
}

TEST(RealTimeTrap, RingHandOverAndEndpointPostsAllocateNothing)
{
    AEAudioRingBuffer ring;
    ASSERT_TRUE(AEAudioRingBufferInit(&ring, 4096, 2, 48000));
    int handled = 0;
    auto endpoint = AEMainThreadEndpoint::create([&](const void*, std::size_t) { ++handled; });
    TestBufferList block(2, 512, 0.5f);
    TestBufferList out(2, 700);
    RealTimeTrap trap;
    std::thread audio([&] {
        for (int i = 0; i < 100; ++i) {
            RealTimeTrap::Scope scope(trap);
            const AudioTimeStamp timestamp = AETimeStampFromSampleTime(i * 512.0);
            AEAudioRingBufferEnqueue(&ring, block.list(), &timestamp, 512);
            // Requests run from 300 to 700 frames, 2500 in five rounds against 2560 enqueued. The
            // ring therefore never runs short and gains 60 frames every five rounds, 1200 by the
            // end, well within its 4096.
            std::uint32_t frames = 300 + std::uint32_t(i % 5) * 100;
            AEAudioRingBufferDequeue(&ring, &frames, out.list(), nullptr);
            AEAudioRingBufferAvailableFrames(&ring, nullptr);
            // Posts at i = 0, 10, … 90, which makes the ten messages awaited below.
            if (i % 10 == 0) AEMainThreadEndpointPost(endpoint.get(), &i, sizeof i);
        }
    });
    audio.join();
    EXPECT_EQ(trap.violations(), 0) << trap.firstViolation();
    // The handler runs on the main thread, so its event loop has to turn for the posts to arrive;
    // qWaitFor does that for up to ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled == 10; }, 10000));
    AEAudioRingBufferDestroy(&ring);
}
