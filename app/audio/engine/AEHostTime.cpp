/*
 * Reads the monotonic clock as a nanosecond count and converts between that count and seconds
 * through two factors stored once per process. The conversions set the factors up on first use,
 * whereas the plain factor getters return whatever is stored.
 */
#include "app/audio/engine/AEHostTime.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <time.h>

namespace vantle {

namespace {

std::atomic<double> secondsPerTick{0.0};
std::atomic<double> ticksPerSecond{0.0};
std::once_flag timebaseOnce;

// The monotonic clock counts nanoseconds: a timebase of 1/1.
constexpr double timebaseNumerator = 1.0;
constexpr double timebaseDenominator = 1.0;

void ensureTimebase()
{
    if (secondsPerTick.load(std::memory_order_acquire) == 0.0) AEHostTimeInit();
}

} // namespace

void AEHostTimeInit()
{
    std::call_once(timebaseOnce, [] {
        const double perTick = timebaseNumerator / timebaseDenominator * 1.0e-9;
        ticksPerSecond.store(1.0 / perTick, std::memory_order_release);
        // Stored last because ensureTimebase() tests this factor: a thread that sees it non-zero
        // also sees ticksPerSecond set.
        secondsPerTick.store(perTick, std::memory_order_release);
    });
}

double AEHostTimeSecondsPerTick()
{
    return secondsPerTick.load(std::memory_order_acquire);
}

double AEHostTimeTicksPerSecond()
{
    return ticksPerSecond.load(std::memory_order_acquire);
}

std::uint64_t AEHostTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000ull + std::uint64_t(now.tv_nsec);
}

double AEHostTimeNowSeconds()
{
    return AEHostTicksToSeconds(AEHostTimeNow());
}

std::uint64_t AEHostTicksFromSeconds(double seconds)
{
    ensureTimebase();
    // Rounding keeps 0.0025 s at 2500000 ticks even if the product falls a hair below the whole
    // number.
    return std::uint64_t(std::llround(seconds * ticksPerSecond.load(std::memory_order_acquire)));
}

double AEHostTicksToSeconds(std::uint64_t ticks)
{
    ensureTimebase();
    // A double holds whole ticks exactly up to 2^53, about 104 days of nanoseconds; larger counts
    // can lose their lowest bits.
    return double(ticks) * secondsPerTick.load(std::memory_order_acquire);
}

AudioTimeStamp AETimeStampFromHostTicks(std::uint64_t ticks)
{
    AudioTimeStamp timestamp{};
    if (ticks == 0) return timestamp;
    timestamp.mHostTime = ticks;
    timestamp.mFlags = AudioTimeStamp::hostTimeValid;
    return timestamp;
}

AudioTimeStamp AETimeStampFromSampleTime(double sampleTime)
{
    AudioTimeStamp timestamp{};
    timestamp.mSampleTime = sampleTime;
    timestamp.mFlags = AudioTimeStamp::sampleTimeValid;
    return timestamp;
}

} // namespace vantle
