/*
 * Turns control messages into JSON bodies and back, and builds drawing-app messages from URL path
 * components. On the way out, encode() dumps what toJson() builds. On the way in, decode() parses
 * the body and passes it to fromJson(), whose helpers throw at the first bad field; decode() turns
 * that into an empty result with a text. The reader has to name the command set, since the JSON
 * carries the command's word but not its set.
 */
#include "app/link/BasicControlMessage.h"

#include "platform/core/RawValue.h"

#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace vantle {

namespace {

Json commandToJson(DraftoraControlMessage command) { return json::toStd(rawValue(command)); }
Json commandToJson(VeskoControlMessage command) { return json::toStd(rawValue(command)); }
Json commandToJson(CrossDeviceCommandType command) { return toJson(command); }

// Declared without a body, so a command set lacking its own specialisation fails the build instead
// of being read by a generic rule.
template <typename C>
C commandFromJson(const Json& json);

template <>
DraftoraControlMessage commandFromJson<DraftoraControlMessage>(const Json& json)
{
    return caseFromJson(allDraftoraControlMessages, json, "drawing-app command");
}

template <>
VeskoControlMessage commandFromJson<VeskoControlMessage>(const Json& json)
{
    return caseFromJson(allVeskoControlMessages, json, "webcam-app command");
}

template <>
CrossDeviceCommandType commandFromJson<CrossDeviceCommandType>(const Json& json)
{
    return crossDeviceCommandTypeFromJson(json);
}

// A list or null; anything else fails the message.
template <typename Element>
std::optional<QList<Element>> listFromJson(const Json& object, const char* key, Element (*read)(const Json&))
{
    const Json& value = json::require(object, key);
    // Null means no list, while an empty array gives an empty list; the two stay distinct and
    // compare unequal.
    if (value.is_null()) return std::nullopt;
    if (!value.is_array()) throw CodingError(std::string("\"") + key + "\" must be a list or null");
    QList<Element> list;
    list.reserve(qsizetype(value.size()));
    for (const Json& element : value) list.append(read(element));
    return list;
}

QString readString(const Json& json) { return json::toQString(json); }

float readFloat(const Json& json)
{
    const double value = json::toDouble(json);
    // Checked before narrowing, as converting a double outside float's range is undefined: 1e39 is
    // refused, FLT_MAX being about 3.4e38.
    if (std::fabs(value) > double(FLT_MAX)) throw CodingError("a float argument does not fit 32 bits");
    return float(value);
}

qint64 readInt(const Json& json)
{
    // Large positive numbers are held as unsigned, and 9223372036854775808, one past INT64_MAX,
    // would turn negative in the conversion below. A number written as 3.0 is held as floating
    // point and is refused too.
    if (!json.is_number_integer() || (json.is_number_unsigned() && json.get<uint64_t>() > uint64_t(INT64_MAX)))
        throw CodingError("an integer argument must be a 64-bit integer");
    return json.get<int64_t>();
}

} // namespace

BasicControlMessage::BasicControlMessage(Command command, std::optional<QStringList> stringArguments,
                                         std::optional<QList<float>> floatArguments,
                                         std::optional<QList<qint64>> intArguments)
    : command_(command), stringArguments_(std::move(stringArguments)), floatArguments_(std::move(floatArguments)),
      intArguments_(std::move(intArguments))
{
}

QString BasicControlMessage::commandText() const
{
    // The generic lambda picks the rawValue overload of whichever set the variant holds.
    return std::visit([](auto command) { return rawValue(command); }, command_);
}

std::optional<BasicControlMessage> BasicControlMessage::parse(const QStringList& pathComponents)
{
    if (pathComponents.size() < 2) return std::nullopt;
    const auto command = draftoraControlMessageFromRawValue(pathComponents[1]);
    if (!command) return std::nullopt;
    return parse(*command, pathComponents);
}

std::optional<BasicControlMessage> BasicControlMessage::parse(DraftoraControlMessage command,
                                                              const QStringList& pathComponents)
{
    // For a command that takes a number, two components give the bare command and a third of "5"
    // gives the integer list {5}. Components after the third are ignored.
    if (!takesNumber(command) || pathComponents.size() < 3) return BasicControlMessage(command);

    // toLongLong alone would accept surrounding spaces, so the pattern decides the form first. It
    // is anchored with \z because $ would also match before a trailing newline.
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString& text = pathComponents[2];
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    bool fits = false;
    const qint64 number = text.toLongLong(&fits);
    // The pattern does not limit the length: "9223372036854775808" matches but overflows 64 bits.
    if (!fits) return std::nullopt;
    return BasicControlMessage(command, std::nullopt, std::nullopt, QList<qint64>{number});
}

Json BasicControlMessage::toJson() const
{
    Json object = json::reservedObject(4);
    json::append(object, "command", std::visit([](auto command) { return commandToJson(command); }, command_));

    // Stays null when there is no list, so listFromJson gives back an absent list and not an empty
    // one.
    Json strings = nullptr;
    if (stringArguments_) {
        strings = Json::array();
        for (const QString& s : *stringArguments_) strings.push_back(json::toStd(s));
    }
    json::append(object, "stringArguments", std::move(strings));

    // A value JSON cannot hold loses this key alone; the rest of the message still goes.
    bool writable = true;
    Json floats = nullptr;
    if (floatArguments_) {
        floats = Json::array();
        for (const float f : *floatArguments_) {
            // One bad number drops the whole list: with 1.0 and NaN the 1.0 is lost as well. The
            // loop runs on, but its array is then discarded.
            if (!std::isfinite(f)) writable = false;
            floats.push_back(json::fromFloat(f));
        }
    }
    if (writable) json::append(object, "floatArguments", std::move(floats));

    Json ints = nullptr;
    if (intArguments_) {
        ints = Json::array();
        for (const qint64 i : *intArguments_) ints.push_back(int64_t(i));
    }
    json::append(object, "intArguments", std::move(ints));
    return object;
}

QByteArray BasicControlMessage::encode() const
{
    return json::dump(toJson());
}

template <typename C>
BasicControlMessage BasicControlMessage::fromJson(const Json& json)
{
    // Any failure here leaves by exception, so no half-read message is returned. Arguments are not
    // matched against the command: a caller has to check which lists are present, and how long
    // they are, before using them.
    if (!json.is_object()) throw CodingError("a control message must be an object");
    const C command = commandFromJson<C>(json::require(json, "command"));
    auto strings = listFromJson<QString>(json, "stringArguments", &readString);
    auto floats = listFromJson<float>(json, "floatArguments", &readFloat);
    auto ints = listFromJson<qint64>(json, "intArguments", &readInt);
    std::optional<QStringList> stringList;
    if (strings) stringList = QStringList(*strings);
    return BasicControlMessage(command, std::move(stringList), std::move(floats), std::move(ints));
}

template <typename C>
std::optional<BasicControlMessage> BasicControlMessage::decode(const QByteArray& body, QString* error)
{
    try {
        return fromJson<C>(json::parse(body));
    } catch (const std::exception& e) {
        // Written on failure only; after a success the caller's text is unchanged.
        if (error) *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// The template bodies are in this source file, so other files can link only to the sets
// instantiated here. A further set needs its own lines here, a place in the Command variant, a
// commandToJson overload and a commandFromJson specialisation placed above these lines.
template BasicControlMessage BasicControlMessage::fromJson<DraftoraControlMessage>(const Json&);
template BasicControlMessage BasicControlMessage::fromJson<CrossDeviceCommandType>(const Json&);
template BasicControlMessage BasicControlMessage::fromJson<VeskoControlMessage>(const Json&);
template std::optional<BasicControlMessage> BasicControlMessage::decode<DraftoraControlMessage>(const QByteArray&,
                                                                                              QString*);
template std::optional<BasicControlMessage> BasicControlMessage::decode<CrossDeviceCommandType>(const QByteArray&,
                                                                                               QString*);
template std::optional<BasicControlMessage> BasicControlMessage::decode<VeskoControlMessage>(const QByteArray&,
                                                                                            QString*);

} // namespace vantle
