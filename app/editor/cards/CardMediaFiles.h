// Files that the edit-zone lozenges copy into a document's "Media" folder as they are,
// without conversion, and the image lines of card text that name them. Main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vantle {

class TarquelleDoc;

class CardMediaFiles {
public:
    // A local file whose extension, in any case, is one of the picture extensions.
    static bool isImageFile(const QUrl& url);
    // The picture files among `urls`, in their order.
    static QList<QUrl> imageFiles(const QList<QUrl>& urls);

    // Copies the file into the document's "Media" folder under its own (made safe) name and
    // returns the name it is stored under: the same name when that file is already there
    // with the same contents, else a name no other file has, so an older file of the same
    // name is never shadowed. None when the file cannot be read.
    static std::optional<QString> add(TarquelleDoc& doc, const QUrl& url);

    // "! name" and a line feed: how card text names a picture of the "Media" folder.
    static QString imageLine(const QString& filename);
    // The text with every image line of `filename` replaced by `replacement` (an image
    // line or nothing). A line at the very end without a line feed is not an image line of
    // this form and stays.
    static QString replacingImageLine(const QString& text, const QString& filename, const QString& replacement);
};

} // namespace vantle
