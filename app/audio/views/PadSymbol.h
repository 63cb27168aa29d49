// The small symbols of the audio pads, drawn by the application itself so they look the
// same on every desktop: "headphones", "headphones.slash", "line.diagonal",
// "exclamationmark.triangle.fill", "speaker.fill", "speaker.wave.1.fill" to
// "speaker.wave.3.fill" and "speaker.slash". Any other name is looked up in the icon theme.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace vantle {

struct PadSymbol {
    // Whether the name is one the pads draw themselves.
    static bool drawn(const QString& name);
    // The symbol in `color`, `extent` device-independent pixels square.
    static QPixmap pixmap(const QString& name, int extent, const QColor& color, qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString& name, const QColor& color);
};

} // namespace vantle
