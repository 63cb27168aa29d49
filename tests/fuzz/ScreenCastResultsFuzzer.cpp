// What a ScreenCast portal answers, in the shapes QtDBus hands its values over (unsigned
// and signed integers, text, object paths, booleans, lists for arrays and structures,
// maps for dictionaries), built from the input by a small tagged encoding: a reply of any
// shape gives values or a clear error, never a stream without properties read from it
// wrongly, nor a session handle that is no object path.
#include "platform/capture/ScreenCastResults.h"

#include <QDBusObjectPath>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool more() const { return at < size; }
    std::uint8_t byte() { return more() ? data[at++] : 0; }
    std::uint32_t word()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | byte();
        return value;
    }
    QString text()
    {
        const std::size_t length = std::min<std::size_t>(byte(), size - std::min(at, size));
        const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data + at), qsizetype(length));
        at += length;
        return value;
    }
    QVariant value(int depth)
    {
        if (depth > 40) return {};
        switch (byte() % 8) {
        case 0: return QVariant::fromValue(word());
        case 1: return QVariant::fromValue(std::int32_t(word()));
        case 2: return text();
        case 3: return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/") + QString::number(word())));
        case 4: {
            QVariantList list;
            for (int n = byte() % 8; n > 0 && more(); --n) list.append(value(depth + 1));
            return list;
        }
        case 5: {
            QVariantMap map;
            for (int n = byte() % 8; n > 0 && more(); --n) {
                const QString key = keyText();
                map.insert(key, value(depth + 1));
            }
            return map;
        }
        case 6: return bool(byte() & 1);
        default: return {};
        }
    }
    // The keys the readers look for, most of the time.
    QString keyText()
    {
        static const char* const known[] = {"streams", "session_handle", "restore_token", "source_type", "position", "size", "id"};
        const std::uint8_t pick = byte();
        if (pick < 7 * 32) return QString::fromLatin1(known[pick % 7]);
        return text();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader reader{data, size};
    QVariantMap results;
    while (reader.more()) {
        const QString key = reader.keyText();
        results.insert(key, reader.value(0));
    }
    if (const auto handle = vantle::ScreenCastResults::sessionHandle(results))
        if (!handle->startsWith(QLatin1Char('/'))) std::abort();
    if (const auto token = vantle::ScreenCastResults::restoreToken(results))
        if (token->isEmpty()) std::abort();
    QString error;
    const auto streams = vantle::ScreenCastResults::streams(results, &error);
    if (streams ? streams->empty() : error.isEmpty()) std::abort();
    (void)vantle::ScreenCastResults::plain(QVariant(results));
    return 0;
}
