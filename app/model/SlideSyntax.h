// The line markers of card text. A marked line derives slide content (title, bullet,
// quotation, ...); the card model, the card editor and the teleprompter all recognise
// marked lines through `SlideSyntax(line)` so they never disagree.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace vantle {

class SlideSyntax {
public:
    enum Value { h1, h2, h3, quote, bullet, footnote, image, comment, table };

    constexpr SlideSyntax(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // Declaration order.
    static const std::array<SlideSyntax, 9>& allCases();

    // Exactly one of the nine markers, case-sensitive, nothing trimmed.
    static std::optional<SlideSyntax> fromRawValue(const QString& raw);
    // The kind of one line (without its line break), or none for plain teleprompter
    // text. The marker must start the line; no space is needed after it.
    static std::optional<SlideSyntax> fromLine(QStringView line);

    // The marker: "#", "##", "###", ">", "*", "^", "!", "//" or "|".
    QString rawValue() const;
    // The marker and one space, as written at the start of a line.
    QString linePrefix() const;
    // Every non-empty line of `text` marked with this syntax, each ending with a line
    // feed; blank lines are dropped.
    QString prefixingLines(const QString& text) const;
    // Length, in UTF-16 units (the editor's range unit), of the part of `line` that
    // this syntax styles: a bullet stops before a trailing " (" remark.
    qsizetype styledLength(const QString& line) const;

private:
    Value value_;
};

} // namespace vantle
