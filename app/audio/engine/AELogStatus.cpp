#include "app/audio/engine/AELogStatus.h"

#include "app/audio/engine/AEAudioThreadMark.h"
#include "app/audio/engine/AEHostTime.h"
#include "platform/core/Log.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace vantle {

namespace {

constexpr unsigned linesPerWindow = 9;
constexpr std::uint64_t windowMicroseconds = 1'000'000;

// The rate limiter's state in one word, so that threads never see a window start paired
// with another window's count: the window's start in microseconds (upper 48 bits) and the
// lines counted in it (lower 16 bits, saturating).
std::atomic<std::uint64_t> rateState{0};
constexpr std::uint64_t countBits = 16;
constexpr std::uint64_t countMask = (1u << countBits) - 1;

std::mutex& clockMutex()
{
    static std::mutex m;
    return m;
}
std::function<double()>& testClock()
{
    static std::function<double()> clock;
    return clock;
}

double hostSeconds()
{
    {
        std::lock_guard lock(clockMutex());
        if (testClock()) return testClock()();
    }
    return AEHostTimeNowSeconds();
}

const char* baseName(const char* file)
{
    if (!file) return "";
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

void writeLine(const std::string& line)
{
    logLine(QString::fromStdString(line));
}

} // namespace

bool AELogRateLimit()
{
    // +1 so that a window starting at time 0 is told apart from "no window yet".
    const std::uint64_t now = std::uint64_t(hostSeconds() * 1e6) + 1;
    std::uint64_t state = rateState.load(std::memory_order_relaxed);
    for (;;) {
        const std::uint64_t start = state >> countBits;
        std::uint64_t next;
        unsigned count;
        if (start == 0 || now - start > windowMicroseconds || now < start) {
            next = (now << countBits) | 1;
            count = 1;
        } else {
            count = unsigned(std::min<std::uint64_t>((state & countMask) + 1, countMask));
            next = (start << countBits) | count;
        }
        if (rateState.compare_exchange_weak(state, next, std::memory_order_relaxed)) {
            if (count == linesPerWindow + 1) writeLine("Sonoraft: Suppressing some messages");
            return count <= linesPerWindow;
        }
    }
}

std::string AEStatusLogLine(OSStatus status, const char* operation, const char* file, int line)
{
    const auto bits = std::uint32_t(status);
    char text[256];
    // A status whose three high bytes are ASCII is a four-character code.
    if ((bits & 0x80808000u) == 0) {
        const char code[5] = {char(bits >> 24), char(bits >> 16), char(bits >> 8), char(bits), 0};
        std::snprintf(text, sizeof text, "%s:%d: %s: '%4.4s' (%d)", baseName(file), line, operation, code, int(status));
    } else {
        std::snprintf(text, sizeof text, "%s:%d: %s: %d", baseName(file), line, operation, int(status));
    }
    return text;
}

bool AELogStatus(OSStatus status, const char* operation, const char* file, int line)
{
    if (status == 0) return true;
    if (AEAudioThreadMarkIsCurrentThread()) return false;
    if (!AELogRateLimit()) return false;
    writeLine(AEStatusLogLine(status, operation, file, line));
    return false;
}

void AELogMessage(const std::string& line)
{
    if (AEAudioThreadMarkIsCurrentThread()) return;
    if (!AELogRateLimit()) return;
    writeLine(line);
}

void AELogStatusSetClockForTesting(std::function<double()> clock)
{
    std::lock_guard lock(clockMutex());
    testClock() = std::move(clock);
}

void AELogStatusResetRateLimitForTesting()
{
    rateState.store(0, std::memory_order_relaxed);
}

} // namespace vantle
