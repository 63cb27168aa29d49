// The messages of the obs-websocket protocol, version 5, that the OBS client sends and
// reads. Every message is one JSON object {"op": <op code>, "d": {...}} in one text frame.
// decode() reads a received frame into what the client acts on and never throws: text
// that is not such an object reads as nothing, which the client ignores.
#pragma once

#include "app/control/OBSScene.h"
#include "platform/core/Json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace vantle {

struct OBSMessage {
    // The op codes this client knows, with the protocol's numbers.
    enum class OpCode { Hello, Identify, Identified, Event, Request, RequestResponse, Reidentify };
    static int wireValue(OpCode op);

    // The Scenes category of the protocol's event-subscription bit mask.
    static constexpr int sceneEvents = 1 << 2;
    static constexpr int rpcVersion = 1;

    struct Authentication {
        QString challenge;
        QString salt;
    };
    struct Hello {
        enum class Asks { nothing, authentication, unreadable };
        Asks asks = Asks::nothing;
        Authentication authentication;   // when it asks for authentication
    };
    struct Identified {};
    struct Event {
        std::optional<QString> eventType;
        // A scene rename's old and new names, when the event data has both texts.
        std::optional<OBSScene::NameChange> nameChange;
        Json d;
    };
    struct RequestResponse {
        // The scene list of a GetSceneList reply (elements without an index or a name
        // left out, in the reply's order); none for any other reply.
        std::optional<std::vector<OBSScene>> scenes;
    };
    // An op code the client does not act on.
    struct Unhandled {
        qint64 op = 0;
        Json d;
    };
    using Incoming = std::variant<Hello, Identified, Event, RequestResponse, Unhandled>;

    static std::optional<Incoming> decode(const QByteArray& text);

    // Base64(SHA-256(Base64(SHA-256(password + salt)) + challenge)).
    static QString authentication(const QString& password, const Authentication& asked);

    static QByteArray identify(const std::optional<QString>& authentication);
    static QByteArray request(const QString& requestType, const QString& requestId,
                              const std::optional<Json>& requestData = std::nullopt);
    // A fresh request id: a random UUID in its 36-character upper-case form.
    static QString newRequestId();
};

} // namespace vantle
