// JSON coding shared by every stored record: nlohmann's ordered_json (it keeps the
// writer's key order and tells integers from fractions) plus the forms the original
// document encoder wrote: upper-case UUIDs, absolute URL text, base64 data, dates as
// seconds since 2001-01-01, shortest float text, enum payloads {"case":{"_0":v}}.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace vantle {
namespace json {

// Parses text; throws CodingError on malformed input.
Json parse(const QByteArray& bytes);
Json parse(const std::string& text);
// Compact text, non-ASCII left as UTF-8.
QByteArray dump(const Json& value);

QString toQString(const Json& value);           // requires a string
std::string toStd(const QString& value);

// A 32-bit float written with its shortest round-trip text (0.1f gives 0.1, not
// 0.10000000149011612); read back from either form. NaN and infinity, which no reader
// accepts, are written as 0 so that one bad value cannot make a document unsavable.
Json fromFloat(float value);
float toFloat(const Json& value);               // requires a number
double toDouble(const Json& value);             // requires a number
// Integers, also accepting integral doubles such as 48.0.
qint64 toInt(const Json& value);
bool toBool(const Json& value);                 // requires a boolean

Json fromUuid(const QUuid& id);                 // upper-case 36-character text
QUuid toUuid(const Json& value);                // either case; throws on malformed text

Json fromUrl(const QUrl& url);                  // absolute text
QUrl toUrl(const Json& value);                  // throws on non-string or invalid text

Json fromData(const QByteArray& data);          // base64
QByteArray toData(const Json& value);

// Seconds since 2001-01-01T00:00:00Z, the reference date of the original encoder.
Json fromDate(const QDateTime& date);
QDateTime toDate(const Json& value);

// An empty object with room for `members` keys. Records written often start from one:
// growing the key list one key at a time copies every key again.
Json reservedObject(std::size_t members);

// Member access helpers. `require` throws CodingError naming the key when it is absent.
const Json& require(const Json& object, const char* key);
// Returns nullptr when absent or null.
const Json* find(const Json& object, const char* key);
// Adds a member the object does not hold yet, without looking the key up first as
// operator[] does: encoders that write each key once use it.
void append(Json& object, const char* key, Json value);

// Lenient optional read: absent, null or mistyped gives std::nullopt.
template <typename Decode>
auto optional(const Json& object, const char* key, Decode decode)
    -> std::optional<decltype(decode(std::declval<const Json&>()))>
{
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    try {
        return decode(*v);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// An enum case with one associated value: {"case":{"_0":value}}.
Json enumPayload(const char* caseName, Json value);
// Returns the case name of a {"case":{...}} object (throws unless exactly one key).
std::string enumCase(const Json& value);
// The "_0" payload of the case (throws when missing).
const Json& enumValue(const Json& value);

} // namespace json
} // namespace vantle

// ADL helpers so QString / QUuid / QUrl go into and come out of Json directly.
namespace nlohmann {
template <>
struct adl_serializer<QString> {
    static void to_json(ordered_json& j, const QString& s) { j = s.toStdString(); }
    static void from_json(const ordered_json& j, QString& s) { s = vantle::json::toQString(j); }
};
template <>
struct adl_serializer<QUuid> {
    static void to_json(ordered_json& j, const QUuid& id) { j = vantle::json::fromUuid(id); }
    static void from_json(const ordered_json& j, QUuid& id) { id = vantle::json::toUuid(j); }
};
template <>
struct adl_serializer<QUrl> {
    static void to_json(ordered_json& j, const QUrl& u) { j = vantle::json::fromUrl(u); }
    static void from_json(const ordered_json& j, QUrl& u) { u = vantle::json::toUrl(j); }
};
} // namespace nlohmann
