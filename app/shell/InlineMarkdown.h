// Inline Markdown, as the teleprompter shows a card's text: "__x__" and "**x**" strong,
// "_x_" and "*x*" emphasised, "`x`" code, "[x](address)" a link and "\" escaping the mark
// after it. Only inline marks count: every line stays a line of its own, and marks that
// start blocks elsewhere ("# ", "* ", "> ") are shown as written. A link is styled, never
// followed or fetched; an image shows its description.
#pragma once

#include <QString>

#include <vector>

class QTextDocument;

namespace vantle {

class InlineMarkdown {
public:
    struct Run {
        QString text;
        bool strong = false;
        bool emphasis = false;
        bool code = false;
        bool link = false;
        bool operator==(const Run&) const = default;
    };
    using Line = std::vector<Run>;

    static std::vector<Line> parse(const QString& text);
    // Replaces the document's contents with the styled text, one block per line.
    static void write(QTextDocument& document, const QString& text);
    // The styled text as rich text for a label, everything else escaped.
    static QString html(const QString& text);
};

} // namespace vantle
