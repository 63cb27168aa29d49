#include "app/render/LookupTable.h"

#include "platform/gpu/Texture3D.h"

#include <QStringList>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace vantle {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Every line break ends a line, so "\r\n" leaves an empty line between its two characters.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) continue;
        lines.append(text.mid(start, i - start));
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

// A decimal integer with an optional sign and nothing else.
std::optional<qint64> decimalInteger(const QString& piece)
{
    qsizetype i = 0;
    if (i < piece.size() && (piece[i] == u'+' || piece[i] == u'-')) ++i;
    if (i == piece.size() || piece.size() - i > 12) return std::nullopt;
    for (qsizetype j = i; j < piece.size(); ++j)
        if (piece[j] < u'0' || piece[j] > u'9') return std::nullopt;
    return piece.toLongLong();
}

// The whole piece as a float in the C notation (sign, decimals, exponent, inf, nan, hex),
// whatever the process locale; leading white space (a tab) does not count as a number.
std::optional<float> floatNumber(const QString& piece)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = piece.toUtf8();
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front()))) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const float value = strtof_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size()) return std::nullopt;
    return value;
}

} // namespace

LookupTable LookupTable::fromCube(const QString& text)
{
    const QStringList lines = splitLines(text);
    qsizetype sizeLine = -1;
    for (qsizetype i = 0; i < lines.size() && sizeLine < 0; ++i)
        if (lines[i].startsWith(QLatin1String("LUT_3D_SIZE"))) sizeLine = i;
    if (sizeLine < 0) throw CodingError("The file has no LUT_3D_SIZE line");

    const QStringList sizePieces = lines[sizeLine].split(u' ');
    const std::optional<qint64> size = sizePieces.size() > 1 ? decimalInteger(sizePieces[1]) : std::nullopt;
    if (!size || *size < 1 || *size > kLargestDimension)
        throw CodingError(QStringLiteral("LUT_3D_SIZE must be a whole number from 1 to %1, not \"%2\"")
                              .arg(kLargestDimension)
                              .arg(sizePieces.size() > 1 ? sizePieces[1] : QString())
                              .toStdString());
    const qint64 dimension = *size;
    const qint64 entries = dimension * dimension * dimension;

    QByteArray data;
    data.reserve(qsizetype(entries * 4));
    qint64 rows = 0;
    for (qsizetype i = sizeLine + 1; i < lines.size(); ++i) {
        float values[3];
        int count = 0;
        for (const QString& piece : lines[i].split(u' ', Qt::SkipEmptyParts)) {
            const std::optional<float> value = floatNumber(piece);
            if (!value) continue;
            if (count < 3) values[count] = *value;
            ++count;
        }
        if (count != 3) continue;
        ++rows;
        if (rows > entries) continue;   // counted for the message below, not kept
        for (float value : values) {
            const float scaled = value * 255.0f;
            if (!std::isfinite(scaled) || scaled <= -1.0f || scaled >= 256.0f)
                throw CodingError(QStringLiteral("Row %1 (line %2) holds %3, outside 0...1")
                                      .arg(rows)
                                      .arg(i + 1)
                                      .arg(double(value))
                                      .toStdString());
            data.append(char(std::uint8_t(scaled)));
        }
        data.append(char(255));
    }
    if (rows != entries)
        throw CodingError(QStringLiteral("A table of size %1 needs %2 rows, the file has %3")
                              .arg(dimension)
                              .arg(entries)
                              .arg(rows)
                              .toStdString());
    return LookupTable(std::move(data), int(dimension));
}

LookupTable LookupTable::fromStored(const QByteArray& data, int dimension)
{
    if (dimension < 1 || dimension > kLargestDimension)
        throw CodingError(QStringLiteral("A stored table of dimension %1 is not usable").arg(dimension).toStdString());
    const qint64 expected = qint64(dimension) * dimension * dimension * 4;
    if (data.size() != expected)
        throw CodingError(QStringLiteral("A stored table of dimension %1 needs %2 bytes, not %3")
                              .arg(dimension)
                              .arg(expected)
                              .arg(data.size())
                              .toStdString());
    return LookupTable(data, dimension);
}

bool LookupTable::upload(Texture3D& texture) const
{
    return texture.upload(reinterpret_cast<const std::uint8_t*>(data_.constData()), dimension_);
}

const char* LookupTable::shaderFunction()
{
    // Entry i sits at the centre of texel i: scale into [0.5, N - 0.5] / N so the
    // hardware's trilinear filter interpolates between entries, not towards the edges.
    return R"(
uniform mediump sampler3D lookup_table;
uniform float lookup_table_size;
vec3 applyLookupTable(vec3 rgb) {
    vec3 scale = vec3((lookup_table_size - 1.0) / lookup_table_size);
    vec3 offset = vec3(0.5 / lookup_table_size);
    return texture(lookup_table, clamp(rgb, 0.0, 1.0) * scale + offset).rgb;
}
)";
}

} // namespace vantle
