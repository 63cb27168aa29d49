// The picture of a script document for lists of documents: its first card as the studio
// sidebar draws it, fitted into the size asked for on a transparent ground. A file that
// does not read as a document, or a script without cards, has no picture. Main thread.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vantle {

class DocumentThumbnail {
public:
    static QImage image(const QString& path, QSize size);
    // The largest "Script.json" (or single file) a thumbnail is drawn from, in bytes.
    static constexpr qint64 scriptLimit = 64 * 1024 * 1024;
    // Recent-script rows show these pictures.
    static void install();
};

} // namespace vantle
