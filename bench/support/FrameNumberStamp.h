// A frame's number written into its first pixels, for benchmarks that follow frames
// through the virtual camera to a PipeWire reader: both ends read CLOCK_MONOTONIC, so a
// frame's latency is its arrival minus its hand-over.
#pragma once

#include "platform/media/PipeWireVideoInput.h"
#include "platform/media/PixelBuffer.h"

#include <cstdint>
#include <optional>

namespace vantle::bench {

struct FrameNumberStamp {
    static constexpr std::uint8_t kMarker = 0xA5;

    // The number in the blue and green bytes of the first four pixels, with a marker in
    // red: survives any of the BGRA/BGRx/RGBA/RGBx layouts the reader may agree on, since
    // the helper copies the bytes as they are.
    static void write(PixelBuffer& frame, std::uint32_t number)
    {
        std::uint8_t* p = frame.planeData(0);
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t byte = std::uint8_t(number >> (8 * i));
            p[i * 4 + 0] = byte;
            p[i * 4 + 1] = std::uint8_t(~byte);
            p[i * 4 + 2] = kMarker;
        }
    }

    // None for a frame that carries no number (a picture the stamp never touched).
    static std::optional<std::uint32_t> read(const PipeWireVideoInput::Frame& frame)
    {
        if (!frame.data || frame.width < 4) return std::nullopt;
        const bool swapped = frame.layout == PipeWireVideoInput::Layout::RGBA || frame.layout == PipeWireVideoInput::Layout::RGBx;
        const int blue = swapped ? 2 : 0, red = swapped ? 0 : 2;
        std::uint32_t number = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t* p = frame.data + i * 4;
            if (p[red] != kMarker || std::uint8_t(~p[blue]) != p[1]) return std::nullopt;
            number |= std::uint32_t(p[blue]) << (8 * i);
        }
        return number;
    }
};

} // namespace vantle::bench
