#include "app/editor/cards/SlideSyntaxHighlighter.h"

#include "app/shell/Color.h"

#include <QTextBlock>
#include <QTextCharFormat>

namespace vantle {

namespace {

// Block state: the kind + 1 in the low byte, and a flag for lines that get a block.
constexpr int kindMask = 0xff;
constexpr int slideBlockFlag = 0x100;

} // namespace

SlideSyntaxHighlighter::SlideSyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void SlideSyntaxHighlighter::setMediaLookup(MediaLookup lookup)
{
    mediaLookup_ = std::move(lookup);
    rehighlight();
}

const QColor& SlideSyntaxHighlighter::highlightColor()
{
    static const QColor color = [] {
        QColor c = Color::brandRaspberry();
        c.setAlphaF(0.8f);
        return c;
    }();
    return color;
}

const QColor& SlideSyntaxHighlighter::selectionOverlayColor()
{
    static const QColor color(0, 0, 0, 128);
    return color;
}

std::optional<SlideSyntax> SlideSyntaxHighlighter::syntax(const QTextBlock& block)
{
    const int state = block.userState();
    if (state < 0 || (state & kindMask) == 0) return std::nullopt;
    return SlideSyntax(SlideSyntax::Value((state & kindMask) - 1));
}

bool SlideSyntaxHighlighter::hasSlideBlock(const QTextBlock& block)
{
    const int state = block.userState();
    return state >= 0 && (state & slideBlockFlag) != 0;
}

QString SlideSyntaxHighlighter::imageFileName(const QString& line)
{
    QString name = line;
    name.remove(QLatin1Char('!'));
    return name.trimmed();
}

void SlideSyntaxHighlighter::highlightBlock(const QString& text)
{
    const std::optional<SlideSyntax> kind = SlideSyntax::fromLine(text);
    if (!kind) {
        setCurrentBlockState(-1);
        return;
    }
    // The paragraph as the model counts it includes its line end, which is styled too
    // (every kind but a bullet with a remark styles the whole paragraph).
    const bool hasLineEnd = currentBlock().next().isValid();
    const qsizetype paragraph = text.size() + (hasLineEnd ? 1 : 0);
    const qsizetype styled = *kind == SlideSyntax::bullet ? kind->styledLength(text) : paragraph;
    const int length = int(std::min<qsizetype>(styled, text.size()));

    QTextCharFormat format;
    if (*kind == SlideSyntax::comment) {
        // The card text colour (white on the dark card) at half opacity.
        format.setForeground(QColor(255, 255, 255, 128));
    } else {
        format.setForeground(Qt::white);
    }
    if (*kind == SlideSyntax::bullet) format.setBackground(highlightColor());
    if (*kind == SlideSyntax::image) {
        const QString name = imageFileName(text);
        if (!mediaLookup_ || !mediaLookup_(name)) {
            format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            format.setUnderlineColor(Qt::red);
        }
    }
    if (length > 0) setFormat(0, length, format);

    // A block needs the kind on the paragraph's second character: one-character
    // paragraphs and bullets are drawn as plain lines.
    const bool block = *kind != SlideSyntax::bullet && styled >= 2;
    setCurrentBlockState((int(SlideSyntax::Value(*kind)) + 1) | (block ? slideBlockFlag : 0));
}

} // namespace vantle
