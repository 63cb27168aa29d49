#include "platform/media/CapturedFrame.h"

#include "platform/media/PixelBuffer.h"

#include <algorithm>
#include <cstring>

namespace vantle {

namespace {

// Webcams send limited-range BT.601 YUV.
inline std::uint8_t clampByte(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

// The terms of the BT.601 limited-range conversion, by sample value, and a clamp by
// table: every pixel of every camera frame goes through here, so a pixel costs a few
// lookups and adds.
struct YuvTables {
    int luma[256];
    int red[256], green[256], greenFromU[256], blue[256];   // red, green from V; green, blue from U
    std::uint8_t clamp[1024];
    static constexpr int clampOffset = 384;

    YuvTables()
    {
        for (int i = 0; i < 256; ++i) {
            luma[i] = 298 * (i - 16) + 128;
            red[i] = 409 * (i - 128);
            green[i] = -208 * (i - 128);
            greenFromU[i] = -100 * (i - 128);
            blue[i] = 516 * (i - 128);
        }
        for (int i = 0; i < 1024; ++i) clamp[i] = clampByte(i - clampOffset);
    }
    std::uint8_t clamped(int value) const { return clamp[std::clamp((value >> 8) + clampOffset, 0, 1023)]; }
};

const YuvTables& yuvTables()
{
    static const YuvTables tables;
    return tables;
}

// One row of YUV (any of the camera layouts, described by where luma and chroma sit and
// how far apart their samples are) into BGRA. Chroma is shared by each pair of pixels,
// so its terms are looked up once per pair.
template <int lumaStep, int chromaStep>
void yuvRowToBGRA(const std::uint8_t* luma, const std::uint8_t* u, const std::uint8_t* v, std::uint8_t* out, int width)
{
    const YuvTables& t = yuvTables();
    for (int x = 0; x < width; x += 2) {
        const int i = x / 2;
        const int cu = u[i * chromaStep], cv = v[i * chromaStep];
        const int red = t.red[cv], green = t.green[cv] + t.greenFromU[cu], blue = t.blue[cu];
        const int pixels = x + 1 < width ? 2 : 1;
        for (int k = 0; k < pixels; ++k) {
            const int c = t.luma[luma[(x + k) * lumaStep]];
            std::uint8_t* p = out + (x + k) * 4;
            p[0] = t.clamped(c + blue);
            p[1] = t.clamped(c + green);
            p[2] = t.clamped(c + red);
            p[3] = 255;
        }
    }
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
    case F::MJPEG:
        return {0, 0};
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
    case Format::MJPEG: return QStringLiteral("MJPEG");
    }
    return {};
}

bool CapturedFrame::isValid() const
{
    constexpr int kMaximumSide = 16384;
    if (width <= 0 || height <= 0 || width > kMaximumSide || height > kMaximumSide) return false;
    // The rows of a JPEG are the decoder's business; it needs the bytes, all of them.
    if (isCompressed(format)) return planes[0].data && planes[0].size > 0;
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
    if (!isValid() || isCompressed(format)) return false;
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
                std::uint32_t value;
                std::memcpy(&value, in + x * 4, 4);
                value |= 0xff000000u;
                std::memcpy(row + x * 4, &value, 4);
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
            yuvRowToBGRA<2, 4>(in, in + 1, in + 3, row, width);
            break;
        case Format::UYVY:
            yuvRowToBGRA<2, 4>(in + 1, in, in + 2, row, width);
            break;
        case Format::NV12: {
            const std::uint8_t* chroma = planes[1].data + std::size_t(y / 2) * planes[1].bytesPerRow;
            yuvRowToBGRA<1, 2>(in, chroma, chroma + 1, row, width);
            break;
        }
        case Format::I420: {
            const std::uint8_t* u = planes[1].data + std::size_t(y / 2) * planes[1].bytesPerRow;
            const std::uint8_t* v = planes[2].data + std::size_t(y / 2) * planes[2].bytesPerRow;
            yuvRowToBGRA<1, 1>(in, u, v, row, width);
            break;
        }
        case Format::MJPEG:
            break;
        }
    }
    bgra.setPresentationTime(presentationTime);
    return true;
}

} // namespace vantle
