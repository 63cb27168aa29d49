// Where a thumbnail put ink: pixels that are not fully transparent.
#pragma once

#include "quicklook/thumbnail/ThumbnailProvider.h"

#include <QImage>
#include <QRect>

namespace vantle::test {

// Pixels inside `rect` that are not fully transparent.
inline int inkIn(const QImage& image, const QRect& rect)
{
    const QRect inside = rect & image.rect();
    int ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ink += qAlpha(image.pixel(x, y)) == 0 ? 0 : 1;
    return ink;
}

// Pixels outside both the text rectangle and the badge that are not fully transparent:
// none, in every thumbnail.
inline int inkOutsideTextAndBadge(const QImage& image)
{
    const QRect text = ThumbnailProvider::textRect(image.size()).toAlignedRect();
    const QRect badge = ThumbnailProvider::badgeRect(image.size()).toAlignedRect();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!text.contains(x, y) && !badge.contains(x, y)) ink += qAlpha(image.pixel(x, y)) == 0 ? 0 : 1;
    return ink;
}

} // namespace vantle::test
