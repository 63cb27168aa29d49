// The styled pieces of laid-out text, as a reader sees them: each fragment's text with its
// weight and slant, line by line. Read from a text document, or from the rich text of a
// label laid out the way the label lays it out.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <ostream>
#include <vector>

namespace vantle::test {

struct StyledFragment {
    QString text;
    bool bold = false;
    bool italic = false;
    bool operator==(const StyledFragment&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const StyledFragment& f)
{
    return out << '"' << f.text.toStdString() << '"' << (f.bold ? " bold" : "") << (f.italic ? " italic" : "");
}

// Fragments of one style run together; a line ends with a fragment "\n", whether it ends
// its block or a line break inside one.
inline std::vector<StyledFragment> styledFragments(const QTextDocument& document)
{
    std::vector<StyledFragment> out;
    const auto add = [&out](const StyledFragment& piece) {
        const bool breaks = piece.text == QLatin1String("\n");
        if (!breaks && piece.text.isEmpty()) return;
        if (!breaks && !out.empty() && out.back().text != QLatin1String("\n") && out.back().bold == piece.bold &&
            out.back().italic == piece.italic)
            out.back().text += piece.text;
        else
            out.push_back(breaks ? StyledFragment{piece.text} : piece);
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) add({QStringLiteral("\n")});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QStringList lines = fragment.text().split(QChar::LineSeparator);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0) add({QStringLiteral("\n")});
                add({lines[i], format.fontWeight() >= QFont::Bold, format.fontItalic()});
            }
        }
    }
    return out;
}

inline std::vector<StyledFragment> styledFragmentsOfRichText(const QString& richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return styledFragments(document);
}

} // namespace vantle::test
