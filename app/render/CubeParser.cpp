/*
 * Turns cube text into a byte table one line at a time. addBytes() decodes and hands on to
 * addText(), which cuts out lines and keeps the unfinished rest in pendingLine_. addLine() looks
 * for the size line while dimension_ is 0 and from then on passes lines to addRow(), which fills
 * data_. finish() must come last: it takes in the final line, checks the row count and moves the
 * table out, so a parser serves one file.
 */
#include "app/render/CubeParser.h"

#include "app/render/LookupTable.h"
#include "platform/core/JsonFwd.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace vantle {

namespace {

// A carriage return with a line feed gives an extra empty line, which adds to lineNumber_ but
// holds no numbers and so is no row.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// A decimal integer with an optional sign and nothing else.
std::optional<qint64> decimalInteger(QStringView piece)
{
    qsizetype i = 0;
    if (i < piece.size() && (piece[i] == u'+' || piece[i] == u'-')) ++i;
    // At most twelve digits, so the conversion to qint64 cannot overflow.
    if (i == piece.size() || piece.size() - i > 12) return std::nullopt;
    for (qsizetype j = i; j < piece.size(); ++j)
        if (piece[j] < u'0' || piece[j] > u'9') return std::nullopt;
    return piece.toLongLong();
}

// The whole piece as a float in the C notation (sign, decimals, exponent, inf, nan, hex),
// whatever the process locale; leading white space (a tab) does not count as a number.
std::optional<float> floatNumber(QStringView piece)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = piece.toUtf8();
    // strtof_l would skip leading white space by itself, so it is refused beforehand; the check on
    // `end` refuses trailing characters, as in "0.5x".
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front()))) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const float value = strtof_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size()) return std::nullopt;
    return value;
}

} // namespace

void CubeParser::addBytes(QByteArrayView utf8)
{
    // The decoder keeps a character split between pieces until the rest of its bytes come.
    const QString text = decoder_(utf8);
    if (decoder_.hasError()) throw CodingError("The file is not UTF-8 text");
    addText(text);
}

void CubeParser::addText(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) continue;
        // A line that lies whole within this piece is passed on as a view, without a copy. One
        // begun in an earlier piece is joined first: "0.1 0." and then "2 0.3" make one row.
        if (pendingLine_.isEmpty()) {
            addLine(text.sliced(start, i - start));
        } else {
            pendingLine_ += text.sliced(start, i - start);
            addLine(pendingLine_);
            pendingLine_.clear();
        }
        start = i + 1;
    }
    pendingLine_ += text.sliced(start);
    // Limits what is held for a file without line breaks. The unfinished line is not counted yet,
    // hence the + 1 in the message.
    if (pendingLine_.size() > kLongestLine)
        throw CodingError(QStringLiteral("Line %1 is longer than %2 characters").arg(lineNumber_ + 1).arg(kLongestLine).toStdString());
}

CubeParser::Table CubeParser::finish()
{
    // A character the file cuts off: whatever follows it shows it incomplete.
    const QString after = decoder_(QByteArrayView("\n", 1));
    if (decoder_.hasError()) throw CodingError("The file is not UTF-8 text");
    addLine(pendingLine_);
    pendingLine_.clear();
    if (dimension_ == 0) throw CodingError("The file has no LUT_3D_SIZE line");
    if (rows_ != entries_)
        throw CodingError(QStringLiteral("A table of size %1 needs %2 rows, the file has %3")
                              .arg(dimension_)
                              .arg(entries_)
                              .arg(rows_)
                              .toStdString());
    return Table{std::move(data_), int(dimension_)};
}

void CubeParser::addLine(QStringView line)
{
    if (line.size() > kLongestLine)
        throw CodingError(QStringLiteral("Line %1 is longer than %2 characters").arg(lineNumber_ + 1).arg(kLongestLine).toStdString());
    ++lineNumber_;
    if (dimension_ != 0) return addRow(line);
    if (!line.startsWith(QLatin1String("LUT_3D_SIZE"))) return;   // title, domain and comments

    // Split at single spaces: two spaces in a row give an empty second piece, which is refused as
    // a size.
    qsizetype pieceEnd = line.indexOf(u' ');
    QStringView second;
    if (pieceEnd >= 0) {
        const QStringView rest = line.sliced(pieceEnd + 1);
        second = rest.first(rest.indexOf(u' ') >= 0 ? rest.indexOf(u' ') : rest.size());
    }
    const std::optional<qint64> size = pieceEnd >= 0 ? decimalInteger(second) : std::nullopt;
    if (!size || *size < 1 || *size > LookupTable::kLargestDimension)
        throw CodingError(QStringLiteral("LUT_3D_SIZE must be a whole number from 1 to %1, not \"%2\"")
                              .arg(LookupTable::kLargestDimension)
                              .arg(second.toString())
                              .toStdString());
    dimension_ = *size;
    // At most 256³ = 16777216 entries. A table of size 64 takes exactly the 1 MiB at which the
    // reserve is capped.
    entries_ = dimension_ * dimension_ * dimension_;
    // Grown as rows come: a size line alone takes no table's worth of memory.
    data_.reserve(qsizetype(std::min<qint64>(entries_ * 4, 1024 * 1024)));
}

void CubeParser::addRow(QStringView line)
{
    float values[3];
    int count = 0;
    for (const QStringView piece : line.tokenize(u' ', Qt::SkipEmptyParts)) {
        const std::optional<float> value = floatNumber(piece);
        if (!value) continue;
        // A fourth number is counted but not stored, so a line of four is told from a row and
        // `values` is not overrun.
        if (count < 3) values[count] = *value;
        if (++count > 3) return;
    }
    if (count != 3) return;
    ++rows_;
    if (rows_ > entries_) return;   // counted for the message, not kept
    for (float value : values) {
        // The cast cuts towards zero, so 0.5 gives 127.5 and is kept as 127, and what lies between
        // -1 and 256 lands in 0 to 255. Beyond those bounds the conversion is undefined. The inf
        // and nan that floatNumber() accepts are stopped here too.
        const float scaled = value * 255.0f;
        if (!std::isfinite(scaled) || scaled <= -1.0f || scaled >= 256.0f)
            throw CodingError(QStringLiteral("Row %1 (line %2) holds %3, outside 0...1")
                                  .arg(rows_)
                                  .arg(lineNumber_)
                                  .arg(double(value))
                                  .toStdString());
        data_.append(char(std::uint8_t(scaled)));
    }
    data_.append(char(255));
}

} // namespace vantle
