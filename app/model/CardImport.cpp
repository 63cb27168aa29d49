/*
 * Turns pasted text into cards and prepares pictures and file names for a document's media.
 * paragraphs() cuts text into pieces whose list items start with "* ", the marker
 * cardFromParagraph() looks for when it picks the slide's layout. safeMediaName() reduces a
 * foreign name to a usable one, and uniqueMediaName() numbers a name that is already taken.
 * Nothing here keeps state or changes a document.
 */
#include "app/model/CardImport.h"

#include "app/model/Card.h"
#include "platform/core/FileWrapper.h"

#include <QBuffer>
#include <QFileInfo>

namespace vantle {

QStringList CardImport::paragraphs(const QString& text)
{
    QStringList result;
    const QStringList pieces = text.split(QStringLiteral("\n\n"));
    for (const QString& piece : pieces) {
        if (piece.trimmed().isEmpty()) continue;
        QString paragraph = piece;
        // The bullets are replaced before trimming, because trimming first would strip the leading
        // tab of a piece's first list item and the pattern would no longer match it.
        paragraph.replace(QStringLiteral("\t\u25E6\t"), QStringLiteral("* "));
        paragraph.replace(QStringLiteral("\t\u2022\t"), QStringLiteral("* "));
        paragraph.replace(QStringLiteral("\t\u2043\t"), QStringLiteral("* "));
        paragraph = paragraph.trimmed();
        if (!paragraph.isEmpty()) result.push_back(paragraph);
    }
    return result;
}

namespace {
QString trimmedOf(QString text, const QString& characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text[start])) ++start;
    while (end > start && characters.contains(text[end - 1])) --end;
    return text.mid(start, end - start);
}
} // namespace

std::shared_ptr<Card> CardImport::cardFromParagraph(const QString& paragraph)
{
    const QStringList lines = paragraph.split(QLatin1Char('\n'));

    std::optional<QString> title;
    // A first line such as "## Intro" gives the title "Intro"; "#" alone gives an empty title,
    // which still counts as present and so creates a slide.
    if (!lines.isEmpty() && lines.front().startsWith(QLatin1Char('#')))
        title = trimmedOf(lines.front(), QStringLiteral("# "));

    bool hasBullets = false;
    std::optional<QString> picture;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("* "))) hasBullets = true;
        // The first picture line wins: "![](a.png)" is split at the bracket into "a.png)" and ends
        // as "a.png".
        if (!picture && line.startsWith(QLatin1String("![]("))) {
            QString name = line.split(QLatin1Char('(')).back();
            name.remove(QLatin1Char(')'));
            picture = name;
        }
    }

    const QString text = lines.join(QLatin1Char('\n')).trimmed();
    std::shared_ptr<Slide> slide;
    if (title || hasBullets || picture)
        slide = std::make_shared<Slide>(title.value_or(QString()), std::nullopt, std::nullopt, std::nullopt,
                                        hasBullets ? Slide::Layout::left : Slide::Layout::lowerThird, picture);
    return std::make_shared<Card>(text, slide);
}

std::optional<QByteArray> CardImport::pngData(const QImage& image)
{
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || bytes.isEmpty()) return std::nullopt;
    return bytes;
}

QString CardImport::safeMediaName(const QString& name)
{
    // Either separator may come from another system's path.
    QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString cleaned;
    cleaned.reserve(base.size());
    for (QChar c : base)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) cleaned += c;
    cleaned = cleaned.trimmed();
    while (cleaned.startsWith(QLatin1Char('.'))) cleaned.remove(0, 1);
    cleaned = cleaned.trimmed();
    // Names such as ".." or "pics/", or one made of control characters only, are empty by now and
    // become "Media".
    if (cleaned.isEmpty()) cleaned = QStringLiteral("Media");

    // Most file systems allow 255 bytes per name; keep the extension when shortening.
    constexpr qsizetype maxBytes = 200;
    if (cleaned.toUtf8().size() > maxBytes) {
        const QString suffix = QFileInfo(cleaned).suffix().left(16);
        // Example: 300 ASCII letters and ".png" keep the suffix "png", and the stem is cut to 196
        // letters, since 196 + 3 + 1 = 200 bytes. Size is measured in UTF-8, so names in other
        // scripts keep fewer characters.
        QString stem = suffix.isEmpty() ? cleaned : cleaned.left(cleaned.size() - suffix.size() - 1);
        while (!stem.isEmpty() && (stem.toUtf8().size() + suffix.toUtf8().size() + 1) > maxBytes) stem.chop(1);
        cleaned = suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
    }
    return cleaned;
}

QString CardImport::uniqueMediaName(const QString& name, const std::function<bool(const QString&)>& isTaken)
{
    if (!isTaken(name)) return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts no extension: ".notes" becomes ".notes 2", while "clip.mov"
    // becomes "clip 2.mov".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    // The loop has no upper bound, so isTaken must answer false for some number.
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char(' ') + QString::number(n) + suffix;
        if (!isTaken(candidate)) return candidate;
    }
}

QString CardImport::uniqueMediaName(const QString& name, const FileWrapper& folder)
{
    return uniqueMediaName(name, [&folder](const QString& candidate) { return folder.child(candidate) != nullptr; });
}

} // namespace vantle
