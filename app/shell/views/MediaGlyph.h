// The small transport symbols of the presentation controls ("play.fill",
// "forward.end.fill", "backward.end.fill", "stop.fill", "square.fill"), drawn here in one
// colour so they read on any background and need no icon theme or font glyph.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace vantle {

class MediaGlyph {
public:
    // A `size` point square picture at `scale` device pixels per point; an unknown symbol
    // gives a transparent picture.
    static QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal scale = 1.0);
};

} // namespace vantle
