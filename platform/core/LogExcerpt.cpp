/*
 * Turns outside text into one bounded, escaped log line, walking it by code point; the byte
 * version decodes only a prefix and passes it on.
 */
#include "platform/core/LogExcerpt.h"

namespace vantle {

namespace {
QString hex(char32_t code, int width) { return QString::number(uint(code), 16).toUpper().rightJustified(width, u'0'); }

void appendEscaped(QString& out, char32_t code)
{
    switch (code) {
    case U'\n': out += QLatin1String("\\n"); return;
    case U'\r': out += QLatin1String("\\r"); return;
    case U'\t': out += QLatin1String("\\t"); return;
    // Doubled so that a backslash followed by n in the input stays distinct from an escaped
    // newline.
    case U'\\': out += QLatin1String("\\\\"); return;
    default: break;
    }
    switch (QChar::category(code)) {
    case QChar::Other_Control: out += QLatin1String("\\x") + hex(code, 2); return;
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: out += QLatin1String("\\u{") + hex(code, 4) + u'}'; return;
    default: break;
    }
    const char32_t one[] = {code};
    out += QString::fromUcs4(one, 1);
}
} // namespace

QString logExcerpt(QStringView text, qsizetype limit)
{
    QString out;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tested before a character is added, so text of exactly `limit` characters gets no
        // ellipsis. The limit counts input characters: a surrogate pair or an escaped newline is
        // one.
        if (characters == limit) {
            out += QChar(0x2026);
            break;
        }
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        appendEscaped(out, code);
        ++characters;
    }
    return out;
}

QString logExcerpt(const QByteArray& utf8, qsizetype limit)
{
    // A character takes at most four bytes; one more byte tells whether there were more.
    const qsizetype read = limit > (utf8.size() - 1) / 4 ? utf8.size() : 4 * limit + 1;
    // With limit 200, 801 bytes hold at least 201 characters, so a sequence cut at the end falls
    // beyond the limit and is never shown.
    return logExcerpt(QString::fromUtf8(utf8.constData(), read), limit);
}

} // namespace vantle
