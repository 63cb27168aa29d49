#include "platform/media/CapturedFrame.h"

#include "platform/media/PixelBuffer.h"

#include <algorithm>
#include <cstring>

namespace vantle {

namespace {

// Webcams send limited-range BT.601 YUV.
inline std::uint8_t clampByte(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

inline void yuvToBGRA(int y, int u, int v, std::uint8_t* out)
{
    const int c = 298 * (y - 16);
    const int d = u - 128;
    const int e = v - 128;
    out[0] = clampByte((c + 516 * d + 128) >> 8);
    out[1] = clampByte((c - 100 * d - 208 * e + 128) >> 8);
    out[2] = clampByte((c + 409 * e + 128) >> 8);
    out[3] = 255;
}

int halfUp(int value) { return (value + 1) / 2; }

// Bytes one row of `plane` needs, and how many rows it has.
std::pair<int, int> planeExtent(CapturedFrame::Format format, int plane, int width, int height)
{
    using F = CapturedFrame::Format;
    switch (format) {
    case F::BGRx: case F::BGRA: case F::RGBx: case F::RGBA:
        return {width * 4, height};
    case F::YUY2: case F::UYVY:
        return {halfUp(width) * 4, height};
    case F::NV12:
        return plane == 0 ? std::pair{width, height} : std::pair{halfUp(width) * 2, halfUp(height)};
    case F::I420:
        return plane == 0 ? std::pair{width, height} : std::pair{halfUp(width), halfUp(height)};
    }
    return {0, 0};
}

} // namespace

int CapturedFrame::planeCountFor(Format format)
{
    switch (format) {
    case Format::NV12: return 2;
    case Format::I420: return 3;
    default: return 1;
    }
}

QString CapturedFrame::formatName(Format format)
{
    switch (format) {
    case Format::BGRx: return QStringLiteral("BGRx");
    case Format::BGRA: return QStringLiteral("BGRA");
    case Format::RGBx: return QStringLiteral("RGBx");
    case Format::RGBA: return QStringLiteral("RGBA");
    case Format::YUY2: return QStringLiteral("YUY2");
    case Format::UYVY: return QStringLiteral("UYVY");
    case Format::NV12: return QStringLiteral("NV12");
    case Format::I420: return QStringLiteral("I420");
    }
    return {};
}

bool CapturedFrame::isValid() const
{
    constexpr int kMaximumSide = 16384;
    if (width <= 0 || height <= 0 || width > kMaximumSide || height > kMaximumSide) return false;
    for (int p = 0; p < planeCountFor(format); ++p) {
        const auto [rowBytes, rows] = planeExtent(format, p, width, height);
        const Plane& plane = planes[std::size_t(p)];
        if (!plane.data || plane.bytesPerRow < rowBytes) return false;
        // The last row need not be padded out to the full stride.
        if (plane.size < std::size_t(plane.bytesPerRow) * std::size_t(rows - 1) + std::size_t(rowBytes)) return false;
    }
    return true;
}

bool CapturedFrame::convertInto(PixelBuffer& bgra) const
{
    if (!isValid()) return false;
    if (bgra.format() != PixelFormat::BGRA || bgra.width() != width || bgra.height() != height) return false;

    std::uint8_t* const out = bgra.planeData(0);
    const int outStride = bgra.bytesPerRow(0);
    const Plane& p0 = planes[0];

    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out + std::size_t(y) * outStride;
        const std::uint8_t* in = p0.data + std::size_t(y) * p0.bytesPerRow;
        switch (format) {
        case Format::BGRA:
            std::memcpy(row, in, std::size_t(width) * 4);
            break;
        case Format::BGRx:
            for (int x = 0; x < width; ++x) {
                std::memcpy(row + x * 4, in + x * 4, 3);
                row[x * 4 + 3] = 255;
            }
            break;
        case Format::RGBx:
        case Format::RGBA:
            for (int x = 0; x < width; ++x) {
                row[x * 4 + 0] = in[x * 4 + 2];
                row[x * 4 + 1] = in[x * 4 + 1];
                row[x * 4 + 2] = in[x * 4 + 0];
                row[x * 4 + 3] = format == Format::RGBA ? in[x * 4 + 3] : 255;
            }
            break;
        case Format::YUY2:
        case Format::UYVY: {
            const bool yFirst = format == Format::YUY2;
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* pair = in + (x / 2) * 4;
                const int luma = yFirst ? pair[(x & 1) * 2] : pair[1 + (x & 1) * 2];
                const int u = yFirst ? pair[1] : pair[0];
                const int v = yFirst ? pair[3] : pair[2];
                yuvToBGRA(luma, u, v, row + x * 4);
            }
            break;
        }
        case Format::NV12: {
            const Plane& uv = planes[1];
            const std::uint8_t* chroma = uv.data + std::size_t(y / 2) * uv.bytesPerRow;
            for (int x = 0; x < width; ++x)
                yuvToBGRA(in[x], chroma[(x / 2) * 2], chroma[(x / 2) * 2 + 1], row + x * 4);
            break;
        }
        case Format::I420: {
            const std::uint8_t* u = planes[1].data + std::size_t(y / 2) * planes[1].bytesPerRow;
            const std::uint8_t* v = planes[2].data + std::size_t(y / 2) * planes[2].bytesPerRow;
            for (int x = 0; x < width; ++x) yuvToBGRA(in[x], u[x / 2], v[x / 2], row + x * 4);
            break;
        }
        }
    }
    bgra.setPresentationTime(presentationTime);
    return true;
}

} // namespace vantle
