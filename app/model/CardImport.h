// The pieces of card import that do not need a document: splitting pasted text into
// card paragraphs, the card made from one paragraph, PNG encoding of pasted pictures,
// and the file names under which foreign media enter a document's "Media" folder.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class Card;
class FileWrapper;

class CardImport {
public:
    // The paragraphs of plain text that become cards: pieces between blank lines ("\n\n"),
    // with the list items of rich-text editors (tab, bullet, tab) turned into bullet
    // lines, trimmed; blank pieces are dropped.
    static QStringList paragraphs(const QString& text);

    // A card made from one paragraph: its text unchanged (trimmed), and a slide when the
    // paragraph has a title line, bullet lines or a picture line.
    static std::shared_ptr<Card> cardFromParagraph(const QString& paragraph);

    // PNG bytes of a picture; none for a null image or when encoding fails.
    static std::optional<QByteArray> pngData(const QImage& image);

    // Names from pasteboards and pasted rich text are untrusted: reduced to the last path
    // component without control characters or leading dots, never empty, "." or "..",
    // and short enough for a file system.
    static QString safeMediaName(const QString& name);
    // `name` when `isTaken` says it is free, else "stem 2.ext", "stem 3.ext", … .
    static QString uniqueMediaName(const QString& name, const std::function<bool(const QString&)>& isTaken);
    // A unique name among the children of a media folder.
    static QString uniqueMediaName(const QString& name, const FileWrapper& folder);
};

} // namespace vantle
