#include "platform/core/Json.h"

#include "platform/core/JsonDepth.h"
#include "platform/core/JsonParallel.h"
#include "platform/core/JsonWriter.h"

#include <QTimeZone>

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <tuple>
#include <vector>

namespace vantle::json {

namespace {
[[noreturn]] void fail(const std::string& what) { throw CodingError(what); }

// The original encoder's reference date.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}
} // namespace

namespace {

template <typename T>
T scalar(simdjson::simdjson_result<T> result)
{
    T value{};
    if (std::move(result).get(value) != simdjson::SUCCESS) return T{};
    return value;
}

// Documents are large and opened often; a validating SIMD parser does the reading and
// the tree is built from its result. Integers stay integers and fractions fractions,
// as decoders that check the token kind expect.
Json build(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::ARRAY: {
        Json array = Json::array();
        auto& items = array.get_ref<Json::array_t&>();
        simdjson::dom::array source;
        if (element.get_array().get(source)) return array;
        std::vector<simdjson::dom::element> elements;
        elements.reserve(source.size());
        for (simdjson::dom::element item : source) elements.push_back(item);
        // A script's card list: each card's tree is built on its own.
        fillList(items, elements.size(), [&](size_t i) { return build(elements[i]); });
        return array;
    }
    case Type::OBJECT: {
        Json object = Json::object();
        simdjson::dom::object source;
        if (element.get_object().get(source)) return object;
        // Appended in place rather than through operator[], which looks the key up and
        // default-constructs first; the map's vector gets its size once.
        auto& fields = object.get_ref<Json::object_t&>();
        fields.reserve(source.size());
        for (simdjson::dom::key_value_pair field : source) {
            auto same = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == field.key; });
            if (same != fields.end())
                same->second = build(field.value);   // a repeated key: the last one holds
            else
                fields.emplace_back(std::string(field.key), build(field.value));
        }
        return object;
    }
    case Type::INT64: return scalar(element.get_int64());
    case Type::UINT64: return scalar(element.get_uint64());
    case Type::DOUBLE: return scalar(element.get_double());
    case Type::STRING: return std::string(scalar(element.get_string()));
    case Type::BOOL: return scalar(element.get_bool());
    case Type::NULL_VALUE: return nullptr;
    }
    return nullptr;
}

[[noreturn]] void failTooDeep()
{
    fail("malformed JSON: nested deeper than " + std::to_string(maximumDepth) + " levels");
}

simdjson::dom::parser makeParser()
{
    simdjson::dom::parser parser;
    // The parser keeps this depth when it grows for a larger text.
    if (parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, maximumDepth))
        fail("malformed JSON: no memory for the parser");
    return parser;
}

Json parseText(const char* data, size_t size)
{
    thread_local simdjson::dom::parser parser = makeParser();
    simdjson::dom::element root;
    const auto error = parser.parse(data, size, true).get(root);
    if (!error) return build(root);
    if (error == simdjson::DEPTH_ERROR) failTooDeep();
    if (error == simdjson::NUMBER_ERROR) {
        // Integers beyond 64 bits: the general parser reads them as fractions. It has no
        // depth limit of its own; it is told the depth as each object or list opens.
        const auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
                std::size_t(depth) >= maximumDepth)
                failTooDeep();
            return true;
        };
        try {
            return Json::parse(data, data + size, limitDepth);
        } catch (const Json::exception& e) {
            fail(std::string("malformed JSON: ") + e.what());
        }
    }
    fail(std::string("malformed JSON: ") + simdjson::error_message(error));
}

} // namespace

void checkDepth(std::size_t depth)
{
    if (depth > maximumDepth) failTooDeep();
}

Json parse(const QByteArray& bytes) { return parseText(bytes.constData(), size_t(bytes.size())); }

Json parse(const std::string& text) { return parseText(text.data(), text.size()); }

QByteArray dump(const Json& value)
{
    std::string text;
    if (!JsonWriter::write(value, text)) text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString toQString(const Json& value)
{
    if (!value.is_string()) fail("expected a string");
    const auto& s = value.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string toStd(const QString& value) { return value.toStdString(); }

Json fromFloat(float value)
{
    if (!std::isfinite(value)) return 0.0;   // the encoder cannot write these; keep files writable
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    double widened = 0;
    std::from_chars(buf, res.ptr, widened);
    // An integral value stays a fraction-free number only if it was one; floats are
    // written as floats so readers that check the token kind see the same kind.
    return widened;
}

float toFloat(const Json& value)
{
    const double d = toDouble(value);
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        fail("number out of range for a 32-bit float");
    return float(d);
}

double toDouble(const Json& value)
{
    if (!value.is_number()) fail("expected a number");
    return value.get<double>();
}

qint64 toInt(const Json& value)
{
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) return qint64(d);
    }
    fail("expected an integer");
}

bool toBool(const Json& value)
{
    if (!value.is_boolean()) fail("expected a boolean");
    return value.get<bool>();
}

Json fromUuid(const QUuid& id)
{
    // Written straight from the bytes: every card of a document is saved with its id.
    static constexpr char hex[] = "0123456789ABCDEF";
    const unsigned char bytes[16] = {
        uchar(id.data1 >> 24), uchar(id.data1 >> 16), uchar(id.data1 >> 8), uchar(id.data1),
        uchar(id.data2 >> 8),  uchar(id.data2),       uchar(id.data3 >> 8), uchar(id.data3),
        id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]};
    char text[36];
    char* out = text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) *out++ = '-';
        *out++ = hex[bytes[i] >> 4];
        *out++ = hex[bytes[i] & 0xF];
    }
    return std::string(text, sizeof text);
}

QUuid toUuid(const Json& value)
{
    const QString text = toQString(value);
    if (text.size() != 36) fail("malformed UUID: " + text.toStdString());
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        fail("malformed UUID: " + text.toStdString());
    return id;
}

Json fromUrl(const QUrl& url) { return url.toString(QUrl::FullyEncoded).toStdString(); }

QUrl toUrl(const Json& value)
{
    const QString text = toQString(value);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || text.isEmpty()) fail("malformed URL: " + text.toStdString());
    return url;
}

Json fromData(const QByteArray& data) { return data.toBase64().toStdString(); }

QByteArray toData(const Json& value)
{
    const QString text = toQString(value);
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) fail("malformed base64 data");
    return *result;
}

Json fromDate(const QDateTime& date)
{
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime toDate(const Json& value)
{
    const double seconds = toDouble(value);
    if (!std::isfinite(seconds)) fail("malformed date");
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

Json reservedObject(std::size_t members)
{
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(members);
    return object;
}

namespace {
// The member named `key`, or nullptr. Records hold a few dozen keys and decoders look up
// every one of them; comparing lengths first spares the general lookup's text comparison
// (and its strlen) with each stored key.
const Json* member(const Json& object, const char* key)
{
    const std::string_view wanted(key);
    for (const auto& [name, value] : object.get_ref<const Json::object_t&>())
        if (name.size() == wanted.size() && std::memcmp(name.data(), wanted.data(), wanted.size()) == 0) return &value;
    return nullptr;
}
} // namespace

const Json& require(const Json& object, const char* key)
{
    if (!object.is_object()) fail(std::string("expected an object holding \"") + key + "\"");
    const Json* value = member(object, key);
    if (!value) fail(std::string("missing key \"") + key + "\"");
    return *value;
}

const Json* find(const Json& object, const char* key)
{
    if (!object.is_object()) return nullptr;
    const Json* value = member(object, key);
    return value && !value->is_null() ? value : nullptr;
}

void append(Json& object, const char* key, Json value)
{
    object.get_ref<Json::object_t&>().emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                                    std::forward_as_tuple(std::move(value)));
}

Json enumPayload(const char* caseName, Json value)
{
    Json inner = Json::object();
    inner["_0"] = std::move(value);
    Json outer = Json::object();
    outer[caseName] = std::move(inner);
    return outer;
}

std::string enumCase(const Json& value)
{
    if (!value.is_object() || value.size() != 1) fail("expected an enum case object");
    return value.begin().key();
}

const Json& enumValue(const Json& value)
{
    if (!value.is_object() || value.size() != 1) fail("expected an enum case object");
    return require(value.begin().value(), "_0");
}

} // namespace vantle::json
