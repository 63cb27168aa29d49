/*
 * Picks out picture files, stores files in the document's container and edits the card text lines
 * that name them. The name add() returns can differ from the file's own, so it is the one to pass
 * to imageLine(). replacingImageLine() searches for exactly what imageLine() produces, which keeps
 * writing and finding in step.
 */
#include "app/editor/cards/CardMediaFiles.h"

#include "app/model/CardImport.h"
#include "app/model/SlideSyntax.h"
#include "app/model/TarquelleDoc.h"
#include "app/sources/MediaThumbnails.h"
#include "platform/core/FileWrapper.h"

#include <QFile>
#include <QFileInfo>

namespace vantle {

bool CardMediaFiles::isImageFile(const QUrl& url)
{
    if (!url.isLocalFile()) return false;
    const QFileInfo info(url.toLocalFile());
    return info.isFile() && MediaThumbnails::imageExtensions().contains(info.suffix().toLower());
}

QList<QUrl> CardMediaFiles::imageFiles(const QList<QUrl>& urls)
{
    QList<QUrl> images;
    for (const QUrl& url : urls)
        if (isImageFile(url)) images.append(url);
    return images;
}

std::optional<QString> CardMediaFiles::add(TarquelleDoc& doc, const QUrl& url)
{
    if (!url.isLocalFile()) return std::nullopt;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so only the error state tells a whole
    // file from a cut one.
    if (file.error() != QFileDevice::NoError) return std::nullopt;

    FileWrapper& folder = *doc.container();
    QString name = CardImport::safeMediaName(QFileInfo(file.fileName()).fileName());
    // Same name and same bytes: the stored file is reused, so adding a picture twice leaves one
    // copy.
    if (const auto existing = folder.child(name); existing && existing->isRegularFile() && existing->contents() == bytes)
        return name;
    name = CardImport::uniqueMediaName(name, folder);
    if (!folder.setChild(name, FileWrapper::regularFile(std::move(bytes)))) return std::nullopt;
    return name;
}

QString CardMediaFiles::imageLine(const QString& filename)
{
    return SlideSyntax(SlideSyntax::image).prefixingLines(filename);
}

QString CardMediaFiles::replacingImageLine(const QString& text, const QString& filename, const QString& replacement)
{
    const QString line = imageLine(filename);
    // An empty search string would match without moving `from` forward, and the loop would never
    // end.
    if (line.isEmpty()) return text;
    QString result;
    qsizetype from = 0;
    // Only whole lines: the marker must start the text or follow a line feed.
    while (true) {
        // In "a\n! p.png\nb" the line "! p.png\n" is found at 2, after a line feed: "a\n" is
        // copied, the replacement added, and `from` becomes 2 + 8 = 10, which leaves "b" for the
        // tail.
        qsizetype at = text.indexOf(line, from);
        while (at > 0 && text[at - 1] != u'\n') at = text.indexOf(line, at + 1);
        if (at < 0) break;
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        from = at + line.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

} // namespace vantle
