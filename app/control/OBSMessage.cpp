/*
 * Reads received OBS frames into typed values and writes the frames to send. decode() checks the
 * envelope and hands the inner object to the reader for its op code; a reader leaves out what it
 * cannot read. identify() and request() fill an inner object and wrap it with envelope(). Nothing
 * is kept between calls.
 */
#include "app/control/OBSMessage.h"

#include <QCryptographicHash>
#include <QUuid>

#include <exception>
#include <limits>

namespace vantle {

namespace {

std::optional<QString> text(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return json::toQString(*found);
}

// A map of texts to texts: an object every member of which is a text.
bool isTextMap(const Json& value)
{
    if (!value.is_object()) return false;
    for (const auto& member : value)
        if (!member.is_string()) return false;
    return true;
}

OBSMessage::Hello readHello(const Json& d)
{
    OBSMessage::Hello hello;
    const auto found = d.find("authentication");
    if (found == d.end()) return hello;
    // Assumed until both texts are found, so a demand for authentication that cannot be read stays
    // distinct from a Hello that makes none.
    hello.asks = OBSMessage::Hello::Asks::unreadable;
    if (!isTextMap(*found)) return hello;
    const auto challenge = text(*found, "challenge");
    const auto salt = text(*found, "salt");
    if (!challenge || !salt) return hello;
    hello.asks = OBSMessage::Hello::Asks::authentication;
    hello.authentication = {*challenge, *salt};
    return hello;
}

OBSMessage::Event readEvent(const Json& d)
{
    OBSMessage::Event event;
    event.eventType = text(d, "eventType");
    event.d = d;
    const auto data = d.find("eventData");
    // One member that is not a text, such as a number, rules out the name change even when both
    // names are there.
    if (data != d.end() && isTextMap(*data)) {
        const auto from = text(*data, "oldSceneName");
        const auto to = text(*data, "sceneName");
        if (from && to) event.nameChange = OBSScene::NameChange{*from, *to};
    }
    return event;
}

OBSMessage::RequestResponse readResponse(const Json& d)
{
    OBSMessage::RequestResponse response;
    const auto data = d.find("responseData");
    if (data == d.end() || !data->is_object()) return response;
    const auto scenes = data->find("scenes");
    if (scenes == data->end() || !scenes->is_array()) return response;
    std::vector<OBSScene> read;
    for (const auto& element : *scenes) {
        // An element that is not an object voids the whole list, while one without a usable index
        // or name is only passed over: two good scenes and a nameless one give two. An empty array
        // gives an empty list, not nothing.
        if (!element.is_object()) return response;   // a list of objects, or no list
        const auto index = element.find("sceneIndex");
        const auto name = text(element, "sceneName");
        if (index == element.end() || !index->is_number_integer() || !name) continue;
        const qint64 value = index->get<qint64>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) continue;
        read.push_back({int(value), *name});
    }
    response.scenes = std::move(read);
    return response;
}

QByteArray envelope(OBSMessage::OpCode op, Json d)
{
    Json message = Json::object();
    message["op"] = OBSMessage::wireValue(op);
    message["d"] = std::move(d);
    return json::dump(message);
}

QByteArray sha256Base64(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64();
}

} // namespace

// The enumerators must not be cast to the wire number: Event is 3 by its place in the enum but 5
// on the wire, where 3 means Reidentify.
int OBSMessage::wireValue(OpCode op)
{
    switch (op) {
    case OpCode::Hello: return 0;
    case OpCode::Identify: return 1;
    case OpCode::Identified: return 2;
    case OpCode::Event: return 5;
    case OpCode::Request: return 6;
    case OpCode::RequestResponse: return 7;
    case OpCode::Reidentify: return 3;
    }
    return -1;
}

std::optional<OBSMessage::Incoming> OBSMessage::decode(const QByteArray& text)
{
    Json message;
    try {
        message = json::parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!message.is_object()) return std::nullopt;
    const auto d = message.find("d");
    if (d == message.end() || !d->is_object()) return std::nullopt;
    const auto op = message.find("op");
    if (op == message.end() || !op->is_number_integer()) return std::nullopt;

    // An unsigned code above the signed range is held at the maximum, as a plain conversion would
    // turn 18446744073709551615 into -1. It then ends as Unhandled.
    const qint64 code = op->is_number_unsigned() && op->get<quint64>() > quint64(std::numeric_limits<qint64>::max())
                            ? std::numeric_limits<qint64>::max()
                            : op->get<qint64>();
    if (code == wireValue(OpCode::Hello)) return readHello(*d);
    if (code == wireValue(OpCode::Identified)) return Identified{};
    if (code == wireValue(OpCode::Event)) return readEvent(*d);
    if (code == wireValue(OpCode::RequestResponse)) return readResponse(*d);
    // Codes that only a client sends, such as Identify and Request, end here too.
    return Unhandled{code, *d};
}

QString OBSMessage::authentication(const QString& password, const Authentication& asked)
{
    // The first pass yields 44 characters of Base64 text, and the second hashes those characters
    // plus the challenge, not the 32 raw bytes.
    const QByteArray secret = sha256Base64((password + asked.salt).toUtf8());
    return QString::fromLatin1(sha256Base64(secret + asked.challenge.toUtf8()));
}

QByteArray OBSMessage::identify(const std::optional<QString>& authentication)
{
    Json d = Json::object();
    d["rpcVersion"] = rpcVersion;
    // Without an answer the key is left out altogether, not sent as null or an empty text.
    if (authentication) d["authentication"] = json::toStd(*authentication);
    d["eventSubscriptions"] = sceneEvents;
    return envelope(OpCode::Identify, std::move(d));
}

// The response reader does not read the request id back, so a scene list is known by its content
// alone.
QByteArray OBSMessage::request(const QString& requestType, const QString& requestId, const std::optional<Json>& requestData)
{
    Json d = Json::object();
    d["requestType"] = json::toStd(requestType);
    d["requestId"] = json::toStd(requestId);
    if (requestData) d["requestData"] = *requestData;
    return envelope(OpCode::Request, std::move(d));
}

QString OBSMessage::newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace vantle
