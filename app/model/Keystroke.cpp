#include "app/model/Keystroke.h"

#include <QTextBoundaryFinder>

namespace vantle {

QString Keystroke::text() const
{
    QString result;
    for (const Glyph& glyph : glyphs)
        if (modifiers & glyph.modifier) result += QChar(glyph.glyph);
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
    for (const Glyph& glyph : glyphs)
        if (text.contains(QChar(glyph.glyph))) k.modifiers |= glyph.modifier;
    if (text.contains(QLatin1Char('^'))) k.modifiers |= Qt::MetaModifier;
    k.function = text.contains(QLatin1String("fn"));
    return k;
}

} // namespace vantle
