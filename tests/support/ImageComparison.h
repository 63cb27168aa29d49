// Comparing a screenshot with its reference picture: the share of pixels whose colour
// differs clearly, so font rendering differences between machines stay small while a
// change of layout shows up as a large share; and how much light text a picture shows.
#pragma once

#include <QImage>

#include <cstdlib>

namespace vantle::test {

inline double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const int d = std::abs(qRed(p[column]) - qRed(q[column])) + std::abs(qGreen(p[column]) - qGreen(q[column])) +
                          std::abs(qBlue(p[column]) - qBlue(q[column]));
            differing += d > 96;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

// The pixels of `image` that are near-white and mostly opaque: how much ink white text
// takes, so a heavier face shows as more of them.
inline qint64 whiteInk(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 ink = 0;
    for (int row = 0; row < argb.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(argb.constScanLine(row));
        for (int column = 0; column < argb.width(); ++column) ink += qAlpha(p[column]) > 128 && qGray(p[column]) > 200;
    }
    return ink;
}

} // namespace vantle::test
