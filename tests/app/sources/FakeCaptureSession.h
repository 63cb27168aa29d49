// A capture session the test drives: frames and state changes are pushed in by hand, as
// a camera backend would deliver them from its own thread.
#pragma once

#include "platform/media/CaptureSession.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vantle::test {

class FakeCaptureSession final : public CaptureSession {
public:
    bool startRunning() override
    {
        ++starts;
        report(State::running);
        return true;
    }
    void stopRunning() override
    {
        if (state() == State::running) report(State::stopped);
    }
    void push(const CapturedFrame& frame) { deliver(frame); }
    void vanish() { report(State::disconnected, QStringLiteral("camera removed")); }

    int starts = 0;
};

// A BGRx frame of one colour whose time tells frames apart.
struct SolidFrame {
    std::vector<std::uint8_t> bytes;
    CapturedFrame frame;

    SolidFrame(int width, int height, std::uint32_t argb, std::int64_t tick)
        : bytes(std::size_t(width) * height * 4)
    {
        for (std::size_t i = 0; i < bytes.size(); i += 4) std::memcpy(&bytes[i], &argb, 4);
        frame.format = CapturedFrame::Format::BGRx;
        frame.width = width;
        frame.height = height;
        frame.planes[0] = {bytes.data(), width * 4, bytes.size()};
        frame.presentationTime = MediaTime{tick, 30, MediaTime::Valid, 0};
    }
};

} // namespace vantle::test
