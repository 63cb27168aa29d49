// Fit-and-centre compositing of one picture over another, used where a camera or device
// picture has to fill a fixed output frame without distortion.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QTransform>

namespace vantle {

// Where a foreground of `foreground` size lands when fitted into `background`: scaled by
// the smaller of the two size ratios (the width ratio when a ratio is not a number) and
// centred. The identity when the foreground is as large as the background.
QTransform fitCentreTransform(const QSizeF& foreground, const QSizeF& background);

// `foreground` drawn over `background` with the source-over rule. With `fitting`, the
// foreground is placed by fitCentreTransform and the result has the background's size.
// Without it the two share their bottom-left corner, as they do in the renderer's
// bottom-up coordinates, and the result covers both. A null or empty image adds nothing.
QImage composited(const QImage& foreground, const QImage& background, bool fitting);

} // namespace vantle
