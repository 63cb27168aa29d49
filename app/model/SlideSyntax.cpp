#include "app/model/SlideSyntax.h"

#include <QStringList>

namespace vantle {

const std::array<SlideSyntax, 9>& SlideSyntax::allCases()
{
    static const std::array<SlideSyntax, 9> cases{h1, h2, h3, quote, bullet, footnote, image, comment, table};
    return cases;
}

QString SlideSyntax::rawValue() const
{
    switch (value_) {
    case h1: return QStringLiteral("#");
    case h2: return QStringLiteral("##");
    case h3: return QStringLiteral("###");
    case quote: return QStringLiteral(">");
    case bullet: return QStringLiteral("*");
    case footnote: return QStringLiteral("^");
    case image: return QStringLiteral("!");
    case comment: return QStringLiteral("//");
    case table: return QStringLiteral("|");
    }
    return {};
}

std::optional<SlideSyntax> SlideSyntax::fromRawValue(const QString& raw)
{
    for (SlideSyntax syntax : allCases())
        if (syntax.rawValue() == raw) return syntax;
    return std::nullopt;
}

std::optional<SlideSyntax> SlideSyntax::fromLine(QStringView line)
{
    // Decided by the first characters rather than by trying each marker: this runs for
    // every line of every card whenever a text changes or a document opens. Of the
    // markers only "#", "##" and "###" share a start, and the longest one present wins.
    if (line.isEmpty()) return std::nullopt;
    switch (line.front().unicode()) {
    case u'#':
        if (line.startsWith(QLatin1String("###"))) return h3;
        if (line.startsWith(QLatin1String("##"))) return h2;
        return h1;
    case u'>': return quote;
    case u'*': return bullet;
    case u'^': return footnote;
    case u'!': return image;
    case u'|': return table;
    case u'/':
        if (line.startsWith(QLatin1String("//"))) return comment;
        return std::nullopt;
    default: return std::nullopt;
    }
}

QString SlideSyntax::linePrefix() const { return rawValue() + QLatin1Char(' '); }

QString SlideSyntax::prefixingLines(const QString& text) const
{
    QString result;
    const QString prefix = linePrefix();
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        result += prefix + line + QLatin1Char('\n');
    return result;
}

qsizetype SlideSyntax::styledLength(const QString& line) const
{
    if (value_ == bullet) {
        const qsizetype remark = line.indexOf(QLatin1String(" ("));
        if (remark >= 0) return remark;
    }
    return line.size();
}

} // namespace vantle
