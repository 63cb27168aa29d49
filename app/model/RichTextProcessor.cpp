#include "app/model/RichTextProcessor.h"

#include "app/model/CardImport.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>
#include <QUuid>

namespace vantle {

namespace {

// QTextDocument would fetch an <img> source from the file system when it lays the text
// out; a pasted page must not make us read the user's files.
class UntrustedHtmlDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// The bytes of a "data:" URL (base64 or percent-encoded), or none.
std::optional<QByteArray> dataUrlBytes(const QString& source)
{
    if (!source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return std::nullopt;
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    if (comma < 0) return std::nullopt;
    const QString header = source.mid(5, comma - 5);
    const QByteArray payload = source.mid(comma + 1).toLatin1();
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        auto decoded = QByteArray::fromBase64Encoding(payload);
        if (!decoded) return std::nullopt;
        return *decoded;
    }
    return QByteArray::fromPercentEncoding(payload);
}

// The name a picture brings with it: the last component of its source, unless the
// source is inline data, which carries no name.
std::optional<QString> preferredName(const QString& source)
{
    if (source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return std::nullopt;
    const QUrl url(source);
    QString name = url.isValid() && !url.fileName().isEmpty() ? url.fileName() : source;
    if (name.trimmed().isEmpty()) return std::nullopt;
    return CardImport::safeMediaName(name);
}

// The plain form the platform text system gives a list item: tab, marker, tab.
QString listMarker(const QTextBlock& block)
{
    QTextList* list = block.textList();
    if (!list) return {};
    switch (list->format().style()) {
    case QTextListFormat::ListDisc: return QStringLiteral("\t\u2022\t");
    case QTextListFormat::ListCircle: return QStringLiteral("\t\u25E6\t");
    case QTextListFormat::ListSquare: return QStringLiteral("\t\u25AA\t");
    default: return QLatin1Char('\t') + list->itemText(block) + QLatin1Char('\t');
    }
}

} // namespace

RichTextProcessor::RichTextProcessor(QString html, Resources resources)
    : html_(std::move(html)), resources_(std::move(resources))
{
}

void RichTextProcessor::process(const NameChooser& chooseName)
{
    UntrustedHtmlDocument document;
    document.setHtml(html_);

    bool firstBlock = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!firstBlock) markdown_ += QLatin1Char('\n');
        firstBlock = false;
        markdown_ += listMarker(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat()) {
                QString text = fragment.text();
                text.replace(QChar::LineSeparator, QLatin1Char('\n'));
                markdown_ += text;
                continue;
            }
            // One object replacement character per picture; the picture becomes an image
            // line of its own and the placeholder character is dropped.
            const QString source = format.toImageFormat().name();
            std::optional<QByteArray> bytes;
            if (auto found = resources_.find(source); found != resources_.end()) bytes = found->second;
            else bytes = dataUrlBytes(source);
            const qsizetype count = fragment.text().count(QChar::ObjectReplacementCharacter);
            for (qsizetype i = 0; i < count; ++i) {
                if (!bytes) continue;
                QString name = preferredName(source).value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
                if (chooseName) name = chooseName(name);
                // The image line starts a line of its own; where the placeholder stood
                // alone on its line, that line is gone rather than left blank, so the
                // text still splits into the same cards.
                if (!markdown_.isEmpty() && !markdown_.endsWith(QLatin1Char('\n'))) markdown_ += QLatin1Char('\n');
                markdown_ += QLatin1Char('!') + name + QLatin1Char('\n');
                images_.push_back(ImageInfo{name, bytes});
            }
        }
    }
}

} // namespace vantle
