/*
 * Turns text into lines of styled runs and renders them into a QTextDocument or as HTML. parse
 * splits at line feeds and gives each line its own LineReader, so no mark reaches across lines.
 * The reader scans from left to right; on a complete pair of marks it stores the plain text so far
 * and calls itself on the content with the style extended. write and html both go through parse,
 * so they agree on what counts as a mark.
 */
#include "app/shell/InlineMarkdown.h"

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace vantle {

namespace {

bool isPunctuation(QChar c) { return c.isPunct() || c.isSymbol(); }

// One line's marks, read outside in: each mark's content is read again with its style.
class LineReader {
public:
    explicit LineReader(QStringView line) : line_(line) {}

    InlineMarkdown::Line read()
    {
        read(0, line_.size(), InlineMarkdown::Run{});
        // The runs are moved out, so a reader serves for one call.
        return std::move(runs_);
    }

private:
    struct Link {
        qsizetype textFrom, textTo, end;
    };

    // Looks at the whole line, not just the range being read, so nested content still sees the
    // marks around it. Outside the line it gives a null character, which opens and closes take as
    // the line's edge.
    QChar at(qsizetype i) const { return i >= 0 && i < line_.size() ? line_[i] : QChar(); }

    qsizetype runLength(qsizetype i, qsizetype to, QChar c) const
    {
        qsizetype n = 0;
        while (i + n < to && line_[i + n] == c) ++n;
        return n;
    }

    void add(const QString& text, const InlineMarkdown::Run& style)
    {
        if (text.isEmpty()) return;
        InlineMarkdown::Run run = style;
        run.text = text;
        if (!runs_.empty()) {
            // This copy gets the new text, so the comparison is decided by the style alone;
            // neighbours of equal style become one run.
            InlineMarkdown::Run last = runs_.back();
            last.text = text;
            if (last == run) {
                runs_.back().text += text;
                return;
            }
        }
        runs_.push_back(std::move(run));
    }

    // A run of n marks at i can open: something other than a blank follows, and an
    // underscore does not stand inside a word.
    bool opens(qsizetype i, qsizetype n, QChar c) const
    {
        const QChar before = at(i - 1), after = at(i + n);
        if (after.isNull() || after.isSpace()) return false;
        // In a*"b"* the first star stays text: punctuation follows it and a letter stands before
        // it.
        if (isPunctuation(after) && !(before.isNull() || before.isSpace() || isPunctuation(before))) return false;
        // snake_case keeps its underscore because a letter precedes it, while a*b*c gets an
        // emphasised b.
        return c != u'_' || !before.isLetterOrNumber();
    }

    // The mirror image of opens: no blank may stand before the marks, and no letter or digit after
    // an underscore.
    bool closes(qsizetype j, qsizetype m, QChar c) const
    {
        const QChar before = at(j - 1), after = at(j + m);
        if (before.isNull() || before.isSpace()) return false;
        if (isPunctuation(before) && !(after.isNull() || after.isSpace() || isPunctuation(after))) return false;
        return c != u'_' || !after.isLetterOrNumber();
    }

    // Where the code span opened by n backticks at i ends, or -1.
    qsizetype codeEnd(qsizetype i, qsizetype n, qsizetype to) const
    {
        // Whole runs of backticks are compared, so ``a`b`` ends at the closing pair and not at the
        // single backtick inside.
        for (qsizetype j = i + n; j < to;) {
            const qsizetype m = runLength(j, to, u'`');
            if (m == n) return j;
            // runLength is 0 on any other character; the minimum of 1 keeps the loop moving.
            j += std::max<qsizetype>(m, 1);
        }
        return -1;
    }

    // The start of the closing marks for want marks opened before from, or -1. A closing
    // run of a different length belongs to marks inside, unless it closes both at once.
    qsizetype closer(qsizetype from, qsizetype to, QChar c, qsizetype want) const
    {
        for (qsizetype j = from; j < to;) {
            const QChar here = line_[j];
            if (here == u'\\') {
                // Skips the escaped character too, so an escaped mark cannot close anything.
                j += 2;
            } else if (here == u'`') {
                // Marks inside a code span are content and must not close anything outside it.
                // Backticks without a partner are stepped over.
                const qsizetype n = runLength(j, to, here);
                const qsizetype end = codeEnd(j, n, to);
                j = end < 0 ? j + n : end + n;
            } else if (here == c) {
                const qsizetype m = runLength(j, to, c);
                // Returns the last `want` marks of the run and leaves earlier ones to the content.
                // In ***a*** the strong pair opens at 0 and the closing run starts at 4, so the
                // result is 5 and the content *a* is read again as emphasis. Requiring j > from
                // rules out empty content and keeps the rest of the opening run from closing
                // itself.
                if (j > from && (m == want || m >= 3) && closes(j, m, c)) return j + m - want;
                j += m;
            } else {
                ++j;
            }
        }
        return -1;
    }

    // Expects an opening bracket at i. Brackets and parentheses are counted, so inner pairs stay
    // inside: in [a [b]](x(1)) the text ends at the second closing bracket and the link at the
    // last parenthesis.
    std::optional<Link> linkAt(qsizetype i, qsizetype to) const
    {
        int depth = 0;
        for (qsizetype j = i; j < to; ++j) {
            if (line_[j] == u'\\') {
                ++j;
            } else if (line_[j] == u'[') {
                ++depth;
            } else if (line_[j] == u']' && --depth == 0) {
                if (at(j + 1) != u'(') return std::nullopt;
                int parens = 0;
                for (qsizetype k = j + 1; k < to; ++k) {
                    if (line_[k] == u'(') ++parens;
                    else if (line_[k] == u')' && --parens == 0) return Link{i + 1, j, k + 1};
                }
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Reads the half-open range under one style. Order matters: escapes come first, then code,
    // whose content is not read for marks, then links and emphasis. Every branch moves i forward,
    // and marks without a partner end up in `plain`.
    void read(qsizetype from, qsizetype to, const InlineMarkdown::Run& style)
    {
        QString plain;
        const auto flush = [&] {
            add(plain, style);
            plain.clear();
        };
        qsizetype i = from;
        while (i < to) {
            const QChar c = line_[i];
            // A backslash before a letter, or last in the range, stays visible, as in C:\temp.
            if (c == u'\\' && i + 1 < to && line_[i + 1].unicode() < 128 && isPunctuation(line_[i + 1])) {
                plain += line_[i + 1];
                i += 2;
                continue;
            }
            if (c == u'`') {
                const qsizetype n = runLength(i, to, c);
                const qsizetype end = codeEnd(i, n, to);
                if (end >= 0) {
                    // The text before the span has to be stored first, or it would land after it.
                    flush();
                    QString code = line_.sliced(i + n, end - i - n).toString();
                    // Dropping one blank on each side lets a span begin or end with a backtick: ``
                    // `a` `` shows `a` with its backticks. A span of nothing but blanks keeps them
                    // all.
                    if (code.size() > 2 && code.startsWith(u' ') && code.endsWith(u' ') && !code.trimmed().isEmpty())
                        code = code.sliced(1, code.size() - 2);
                    InlineMarkdown::Run inner = style;
                    inner.code = true;
                    add(code, inner);
                    i = end + n;
                } else {
                    plain += line_.sliced(i, n);
                    i += n;
                }
                continue;
            }
            const bool image = c == u'!' && at(i + 1) == u'[';
            if (c == u'[' || image) {
                if (const auto link = linkAt(image ? i + 1 : i, to)) {
                    flush();
                    // An image shows its description; a link its styled text.
                    InlineMarkdown::Run inner = style;
                    // An image inside a link keeps the link style for its description; an image
                    // alone adds none.
                    inner.link = inner.link || !image;
                    read(link->textFrom, link->textTo, inner);
                    i = link->end;
                    continue;
                }
            }
            if (c == u'*' || c == u'_') {
                const qsizetype n = runLength(i, to, c);
                bool done = false;
                if (opens(i, n, c)) {
                    // A pair is tried as strong first; a single mark is the fallback when no
                    // closing pair is found.
                    for (const qsizetype want : {qsizetype(2), qsizetype(1)}) {
                        if (want > n) continue;
                        const qsizetype end = closer(i + want, to, c, want);
                        if (end < 0) continue;
                        flush();
                        InlineMarkdown::Run inner = style;
                        (want == 2 ? inner.strong : inner.emphasis) = true;
                        read(i + want, end, inner);
                        i = end + want;
                        done = true;
                        break;
                    }
                }
                if (!done) {
                    // Taking the whole run as text keeps its remaining marks from being tried as
                    // shorter openers.
                    plain += line_.sliced(i, n);
                    i += n;
                }
                continue;
            }
            plain += c;
            ++i;
        }
        // Stores what follows the last mark; without it the tail of the range would be lost.
        flush();
    }

    QStringView line_;
    InlineMarkdown::Line runs_;
};

} // namespace

// Blank lines stay as empty entries, so the result has one line more than the text has line feeds,
// and empty text gives one empty line.
std::vector<InlineMarkdown::Line> InlineMarkdown::parse(const QString& text)
{
    std::vector<Line> lines;
    for (const QStringView line : QStringView(text).split(u'\n')) lines.push_back(LineReader(line).read());
    return lines;
}

void InlineMarkdown::write(QTextDocument& document, const QString& text)
{
    document.clear();
    QTextCursor cursor(&document);
    const QStringList fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).families();
    bool first = true;
    for (const Line& line : parse(text)) {
        // A cleared document already has one empty block, which takes the first line. The blank
        // formats keep the previous line's styles from carrying over.
        if (!first) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        for (const Run& run : line) {
            QTextCharFormat format;
            if (run.strong) format.setFontWeight(QFont::Bold);
            if (run.emphasis) format.setFontItalic(true);
            if (run.link) format.setFontUnderline(true);
            if (run.code) {
                format.setFontFamilies(fixed);
                format.setFontFixedPitch(true);
            }
            cursor.insertText(run.text, format);
        }
    }
}

QString InlineMarkdown::html(const QString& text)
{
    // parse would give one empty line here, and the caller would get an empty div instead of an
    // empty string.
    if (text.isEmpty()) return {};
    QStringList lines;
    for (const Line& line : parse(text)) {
        QString out;
        for (const Run& run : line) {
            QString open, close;
            const auto wrap = [&](bool on, const char* tag) {
                if (!on) return;
                open += QStringLiteral("<%1>").arg(QLatin1String(tag));
                // Prepending closes the tags in reverse order: strong code opens b then code, and
                // closes code then b.
                close.prepend(QStringLiteral("</%1>").arg(QLatin1String(tag)));
            };
            wrap(run.strong, "b");
            wrap(run.emphasis, "i");
            wrap(run.link, "u");
            wrap(run.code, "code");
            out += open + run.text.toHtmlEscaped() + close;
        }
        lines.push_back(out);
    }
    // Blanks stay as written, as in the plain text.
    return QStringLiteral("<div style=\"white-space: pre-wrap;\">") + lines.join(QStringLiteral("<br>")) +
           QStringLiteral("</div>");
}

} // namespace vantle
