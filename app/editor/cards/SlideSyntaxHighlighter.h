// Styles the slide lines of a card's text as they are typed: marked lines (titles,
// quotations, bullets, footnotes, images, comments, tables) turn white, bullets get a flat
// highlight up to a " (" remark, comments are dimmed, and an image line whose file the
// document's "Media" folder lacks is underlined in red. Only the laid-out formats change;
// the document's text is never touched. The rounded block behind slide lines and the
// space above them are the card text view's, which reads each block's kind from here.
#pragma once

#include "app/model/SlideSyntax.h"

#include <QColor>
#include <QSyntaxHighlighter>

#include <functional>
#include <optional>

class QTextBlock;

namespace vantle {

class SlideSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // Answers whether the "Media" folder holds a file of that name.
    using MediaLookup = std::function<bool(const QString& fileName)>;

    explicit SlideSyntaxHighlighter(QTextDocument* document);

    void setMediaLookup(MediaLookup lookup);

    // The highlight colour of slide lines (CB4B7C at 80 %), made once and shared.
    static const QColor& highlightColor();
    // The selection drawn over a slide line's block (black at 50 %).
    static const QColor& selectionOverlayColor();

    // The kind of a styled block, none for teleprompter text.
    static std::optional<SlideSyntax> syntax(const QTextBlock& block);
    // Whether the block is drawn on a rounded block with space above it: a marked line
    // other than a bullet whose paragraph, line end included, is at least two long.
    static bool hasSlideBlock(const QTextBlock& block);
    // The file name an image line names: the line without any "!", trimmed.
    static QString imageFileName(const QString& line);

protected:
    void highlightBlock(const QString& text) override;

private:
    MediaLookup mediaLookup_;
};

} // namespace vantle
