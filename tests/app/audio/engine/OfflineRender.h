// Drives a renderer offline, cycle by cycle, the way an output's audio thread would: a
// commit point, then one render with a host time that advances with the frames. The
// render block runs the given steps (usually: run a module, output the top buffer).
// Output is collected per channel so tests can look at any frame of the whole run.
#pragma once

#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/AEManagedValue.h"
#include "app/audio/engine/AERenderer.h"
#include "tests/app/audio/engine/EngineTestBuffers.h"
#include "tests/support/RealTimeTrap.h"

#include <optional>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <vector>

namespace vantle::test {

class OfflineRender {
public:
    explicit OfflineRender(double rate = 48000, std::int32_t channels = 2) : output_(std::uint32_t(channels))
    {
        renderer.setSampleRate(rate);
        renderer.setNumberOfOutputChannels(channels);
        hostTime_ = AEHostTimeNow();
    }

    void setBlock(AERenderBlock block) { renderer.setBlock(std::move(block)); }

    // The host time at which the next cycle starts.
    std::uint64_t nextHostTime() const { return hostTime_; }

    // One cycle of `frames`; with a trap, the commit and the render run inside it.
    void cycle(std::uint32_t frames, RealTimeTrap* trap = nullptr)
    {
        TestBufferList out(std::uint32_t(output_.size()), frames);
        AudioTimeStamp stamp = AETimeStampFromHostTicks(hostTime_);
        {
            std::optional<RealTimeTrap::Scope> scope;
            if (trap) scope.emplace(*trap);
            AEManagedValueCommit();
            AERendererRender(&renderer, out.list(), frames, &stamp);
        }
        for (std::uint32_t c = 0; c < output_.size(); ++c)
            output_[c].insert(output_[c].end(), out.channel(c).begin(), out.channel(c).end());
        hostTime_ += AEHostTicksFromSeconds(double(frames) / renderer.sampleRate());
    }
    // `between` (optional) runs on this thread before each cycle.
    void cycles(int count, std::uint32_t frames, const std::function<void()>& between = {})
    {
        for (int i = 0; i < count; ++i) {
            if (between) between();
            cycle(frames);
        }
    }

    const std::vector<float>& channel(std::uint32_t c) const { return output_[c]; }
    std::size_t frames() const { return output_.empty() ? 0 : output_[0].size(); }

    AERenderer renderer;

private:
    std::vector<std::vector<float>> output_;
    std::uint64_t hostTime_ = 0;
};

// Runs the main thread's event loop until `done` holds or five seconds pass.
inline bool processEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace vantle::test
