#include "app/model/Keystroke.h"

#include <QTextBoundaryFinder>

namespace vantle {

namespace {
const QString shiftGlyph = QStringLiteral("\u21E7");
const QString controlGlyph = QStringLiteral("\u2303");
const QString optionGlyph = QStringLiteral("\u2325");
const QString commandGlyph = QStringLiteral("\u2318");
} // namespace

QString Keystroke::text() const
{
    QString result;
    if (shift) result += shiftGlyph;
    if (control) result += controlGlyph;
    if (option) result += optionGlyph;
    if (command) result += commandGlyph;
    return result + key.toUpper();
}

std::optional<Keystroke> Keystroke::parse(const QString& text)
{
    if (text.isEmpty()) return std::nullopt;
    // A "character" is a whole grapheme, so a key such as "é" written decomposed stays one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.toEnd();
    const qsizetype lastStart = graphemes.toPreviousBoundary();
    Keystroke k;
    k.key = text.mid(lastStart < 0 ? 0 : lastStart);
    k.shift = text.contains(shiftGlyph);
    k.control = text.contains(controlGlyph) || text.contains(QLatin1Char('^'));
    k.option = text.contains(optionGlyph);
    k.command = text.contains(commandGlyph);
    k.function = text.contains(QLatin1String("fn"));
    return k;
}

} // namespace vantle
