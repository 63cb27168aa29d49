/*
 * Turns the loosely typed answers of the portal into checked C++ values. plain() first unfolds
 * D-Bus wrappers through two functions that call each other, plainValue for QVariants and
 * plainArgument for data still in marshalled form. The readers then compare exact metatypes
 * instead of relying on QVariant's conversions. A wrong shape in a required part gives nothing,
 * while an optional stream property of the wrong type is left unset.
 */
#include "platform/capture/ScreenCastResults.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace vantle {

namespace {

constexpr int maximumDepth = 32;

// Declared ahead because plainArgument and plainValue call each other.
QVariant plainValue(const QVariant& value, int depth);

QVariant plainArgument(const QDBusArgument& argument, int depth)
{
    if (depth > maximumDepth) return {};
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
    // asVariant() takes the element out and moves the argument on. What comes out may itself be a
    // wrapper, such as a QDBusVariant, so it goes through plainValue again.
    case QDBusArgument::VariantType: return plainValue(argument.asVariant(), depth + 1);
    case QDBusArgument::ArrayType: {
        QVariantList list;
        argument.beginArray();
        while (!argument.atEnd()) list.append(plainArgument(argument, depth + 1));
        argument.endArray();
        return list;
    }
    // A structure ends up in the same form as an array, so a stream (ua{sv}) becomes a list of
    // two: the uint node id and a QVariantMap.
    case QDBusArgument::StructureType: {
        QVariantList fields;
        argument.beginStructure();
        while (!argument.atEnd()) fields.append(plainArgument(argument, depth + 1));
        argument.endStructure();
        return fields;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // The argument is read like a cursor, so the key has to be taken before its value, in
            // two separate statements. Should a key come twice, the later entry replaces the
            // earlier.
            const QVariant key = plainArgument(argument, depth + 1);
            const QVariant entry = plainArgument(argument, depth + 1);
            argument.endMapEntry();
            map.insert(key.toString(), entry);
        }
        argument.endMap();
        return map;
    }
    default: return {};
    }
}

QVariant plainValue(const QVariant& value, int depth)
{
    if (depth > maximumDepth) return {};
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) return plainArgument(value.value<QDBusArgument>(), depth + 1);
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant(), depth + 1);
    // Lists and maps that are already unpacked are walked too, as their items can still hold
    // wrapped values.
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList list;
        for (const QVariant& item : value.toList()) list.append(plainValue(item, depth + 1));
        return list;
    }
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) map.insert(it.key(), plainValue(it.value(), depth + 1));
        return map;
    }
    return value;
}

// The exact type is asked for, since toUInt() would also accept a signed number or a numeric text.
bool isUnsigned(const QVariant& value) { return value.metaType() == QMetaType::fromType<uint>(); }
bool isInt(const QVariant& value) { return value.metaType() == QMetaType::fromType<int>(); }

// A pair of D-Bus int32 values, as (ii).
std::optional<std::pair<int, int>> pairOf(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QVariantList>()) return std::nullopt;
    const QVariantList fields = value.toList();
    // The list (1920, 0) of two ints gives the pair 1920, 0. A third field or an unsigned one
    // gives nothing, and the caller then leaves its property unset.
    if (fields.size() != 2 || !isInt(fields[0]) || !isInt(fields[1])) return std::nullopt;
    return std::pair{fields[0].toInt(), fields[1].toInt()};
}

// An object path as D-Bus defines it: "/" or "/"-separated non-empty elements of
// [A-Za-z0-9_].
bool isObjectPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/'))) return false;
    if (path.size() == 1) return true;
    if (path.endsWith(QLatin1Char('/'))) return false;
    // Starts as the null character, so the leading slash passes. In "/a//b" the second of the two
    // slashes finds a slash before it and the path is refused.
    QChar previous;
    for (const QChar c : path) {
        if (c == QLatin1Char('/')) {
            if (previous == QLatin1Char('/')) return false;
        } else if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_')) {
            return false;
        }
        previous = c;
    }
    return true;
}

} // namespace

QVariant ScreenCastResults::plain(const QVariant& value) { return plainValue(value, 0); }

std::optional<QString> ScreenCastResults::sessionHandle(const QVariantMap& results)
{
    // A missing key yields an invalid QVariant, which matches neither type below and ends as
    // nothing.
    const QVariant handle = plain(results.value(QStringLiteral("session_handle")));
    QString path;
    if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>()) path = handle.value<QDBusObjectPath>().path();
    else if (handle.metaType() == QMetaType::fromType<QString>()) path = handle.toString();
    else return std::nullopt;
    if (!isObjectPath(path)) return std::nullopt;
    return path;
}

std::optional<QString> ScreenCastResults::restoreToken(const QVariantMap& results)
{
    const QVariant token = plain(results.value(QStringLiteral("restore_token")));
    // An empty token counts as no token.
    if (token.metaType() != QMetaType::fromType<QString>() || token.toString().isEmpty()) return std::nullopt;
    return token.toString();
}

std::optional<std::vector<ScreenCastStream>> ScreenCastResults::streams(const QVariantMap& results, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<std::vector<ScreenCastStream>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Checked apart from the type, so that a missing key and a value of the wrong kind give
    // different reasons.
    if (!results.contains(QStringLiteral("streams"))) return fail(QStringLiteral("The portal named no stream"));
    const QVariant listed = plain(results.value(QStringLiteral("streams")));
    if (listed.metaType() != QMetaType::fromType<QVariantList>())
        return fail(QStringLiteral("The portal's streams are not a list"));
    std::vector<ScreenCastStream> streams;
    for (const QVariant& entry : listed.toList()) {
        const QVariantList fields = entry.toList();
        // toList() also converts some other types, a string list for one, so the entry's own type
        // is tested as well. One malformed entry fails the whole answer, even if earlier ones were
        // good.
        if (entry.metaType() != QMetaType::fromType<QVariantList>() || fields.size() != 2 || !isUnsigned(fields[0]) ||
            fields[1].metaType() != QMetaType::fromType<QVariantMap>())
            return fail(QStringLiteral("A stream of the portal is not a node id with its properties"));
        ScreenCastStream stream;
        stream.nodeId = fields[0].toUInt();
        const QVariantMap properties = fields[1].toMap();
        if (const QVariant type = properties.value(QStringLiteral("source_type")); isUnsigned(type))
            stream.sourceType = type.toUInt();
        if (const auto position = pairOf(properties.value(QStringLiteral("position"))))
            stream.position = QPoint(position->first, position->second);
        if (const auto size = pairOf(properties.value(QStringLiteral("size"))))
            stream.size = QSize(size->first, size->second);
        if (const QVariant id = properties.value(QStringLiteral("id")); id.metaType() == QMetaType::fromType<QString>())
            stream.id = id.toString();
        streams.push_back(std::move(stream));
    }
    // A successful result thus holds at least one stream, which ScreenCastSession::shownStream()
    // needs for its back().
    if (streams.empty()) return fail(QStringLiteral("The portal started no stream"));
    return streams;
}

} // namespace vantle
