// A colour lookup table's cube file as a camera's table is read from it, piece by piece as
// the file comes: any bytes give a whole table or an error, never a crash, and the same
// bytes give the same answer however the pieces fall (here cut once where the first byte
// says, and fed byte by byte for short inputs), and as text decoded beforehand.
#include "app/render/CubeParser.h"
#include "app/render/LookupTable.h"
#include "platform/core/JsonFwd.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using vantle::CubeParser;

// The table of the bytes fed in the given pieces, or none when it holds none.
std::optional<CubeParser::Table> parse(const std::vector<QByteArrayView>& pieces)
{
    try {
        CubeParser parser;
        for (QByteArrayView piece : pieces) parser.addBytes(piece);
        return parser.finish();
    } catch (const vantle::CodingError&) {
        return std::nullopt;
    }
}

bool same(const std::optional<CubeParser::Table>& a, const std::optional<CubeParser::Table>& b)
{
    return a.has_value() == b.has_value() && (!a || (a->data == b->data && a->dimension == b->dimension));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto whole = parse({bytes});
    if (whole) {
        const qint64 n = whole->dimension;
        if (n < 1 || n > vantle::LookupTable::kLargestDimension || whole->data.size() != n * n * n * 4) std::abort();
        for (qsizetype i = 3; i < whole->data.size(); i += 4)
            if (std::uint8_t(whole->data[i]) != 255) std::abort();
    }
    const qsizetype cut = size ? qsizetype(data[0]) % qsizetype(size + 1) : 0;
    if (!same(whole, parse({bytes.first(cut), bytes.sliced(cut)}))) std::abort();
    if (size <= 256) {
        std::vector<QByteArrayView> single;
        for (qsizetype i = 0; i < qsizetype(size); ++i) single.push_back(bytes.sliced(i, 1));
        if (!same(whole, parse(single))) std::abort();
    }
    // Text that was UTF-8 reads the same from the decoded text (a byte order mark aside,
    // which only the byte reader drops).
    if (whole && !bytes.startsWith("\xEF\xBB\xBF")) {
        std::optional<CubeParser::Table> fromText;
        try {
            CubeParser parser;
            parser.addText(QString::fromUtf8(bytes));
            fromText = parser.finish();
        } catch (const vantle::CodingError&) {
        }
        if (!same(whole, fromText)) std::abort();
    }
    return 0;
}
