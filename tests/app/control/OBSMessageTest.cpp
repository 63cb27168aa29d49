/*
 * Checks the message texts exchanged with OBS without opening a connection: fixed inputs go into
 * OBSMessage and OBSScene, and the results are compared. In a session the pieces follow one
 * another: a hello (op 0) may ask for authentication, the computed answer goes into identify (op
 * 1), and identified (op 2) confirms it. After that come requests (op 6), their responses (op 7)
 * and events (op 5).
 */
#include "app/control/OBSMessage.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(OBSMessageTest, AuthenticationFollowsTheProtocolsTwoRoundsOfHashing)
{
    // The protocol's published example, and the same salt and challenge with no password,
    // which still takes part as the empty text.
    const OBSMessage::Authentication asked{QStringLiteral("+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY="),
                                           QStringLiteral("lM1GncleQOaCu9lT1yeUZhFYnqhsLLP1G5lAGo3ixaI=")};
    // The first round hashes the password with the salt, the second hashes that result with the
    // challenge. Each result is 44 Base64 characters, which is 32 bytes of SHA-256.
    EXPECT_EQ(OBSMessage::authentication(QStringLiteral("supersecretpassword"), asked),
              QStringLiteral("1Ct943GAT+6YQUUX47Ia/ncufilbe6+oD6lY+5kaCu4="));
    EXPECT_EQ(OBSMessage::authentication(QString(), asked), QStringLiteral("veXHKDbw5MimhUsmjIA5hzA9OTsXwns/OSeuVqRO1BI="));
}

TEST(OBSMessageTest, OutgoingMessagesHaveTheEnvelopeAndOnlyTheKeysAsked)
{
    // Both sides are compared as parsed JSON, so spacing and escaping style do not matter, but a
    // surplus or missing key does. Without an authentication text the key is left out altogether,
    // not sent as null.
    EXPECT_EQ(json::parse(OBSMessage::identify(std::nullopt)),
              Json::parse(R"({"op":1,"d":{"rpcVersion":1,"eventSubscriptions":4}})"));
    EXPECT_EQ(json::parse(OBSMessage::identify(QStringLiteral("abc="))),
              Json::parse(R"({"op":1,"d":{"rpcVersion":1,"authentication":"abc=","eventSubscriptions":4}})"));
    // The scene name holds quotes and non-ASCII letters, which have to survive the writing and the
    // parsing unchanged.
    EXPECT_EQ(json::parse(OBSMessage::request(QStringLiteral("SetCurrentProgramScene"), QStringLiteral("ID"),
                                              Json{{"sceneName", "Ünïcode \"quoted\""}})),
              Json::parse(R"({"op":6,"d":{"requestType":"SetCurrentProgramScene","requestId":"ID",
                              "requestData":{"sceneName":"Ünïcode \"quoted\""}}})"));
    const QString id = OBSMessage::newRequestId();
    // A UUID without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36);
    // Equal to its own upper-case form, so it contains no lower-case digit.
    EXPECT_EQ(id, id.toUpper());
    EXPECT_NE(id, OBSMessage::newRequestId());
}

TEST(OBSMessageTest, DecodingReadsWhatTheClientActsOnAndNothingElse)
{
    struct Case {
        const char* text;
        const char* reads;   // what decode() makes of it
    };
    // "op" must be a JSON integer, so true and 2.0 are refused, and "d" must be an object. An
    // "authentication" that is present but null, an array or carrying an extra key is unreadable,
    // which differs from absent. Scenes without an integer index are dropped one by one, as B, C
    // and D are, while an entry that is no object at all discards the whole list.
    const Case cases[] = {
        {"", "nothing"},
        {"{\"op\":0", "nothing"},
        {"\"text\"", "nothing"},
        {"{\"op\":2}", "nothing"},
        {"{\"op\":2,\"d\":null}", "nothing"},
        {"{\"op\":true,\"d\":{}}", "nothing"},
        {"{\"op\":2.0,\"d\":{}}", "nothing"},
        {"{\"op\":0,\"d\":{}}", "hello"},
        {"{\"op\":0,\"d\":{\"authentication\":{\"challenge\":\"c\",\"salt\":\"s\"}}}", "hello asking"},
        {"{\"op\":0,\"d\":{\"authentication\":{\"challenge\":\"c\",\"salt\":\"s\",\"n\":1}}}", "hello unreadable"},
        {"{\"op\":0,\"d\":{\"authentication\":[]}}", "hello unreadable"},
        {"{\"op\":0,\"d\":{\"authentication\":null}}", "hello unreadable"},
        {"{\"op\":2,\"d\":{\"negotiatedRpcVersion\":1}}", "identified"},
        {"{\"op\":5,\"d\":{\"eventType\":\"SceneCreated\"}}", "event SceneCreated"},
        {"{\"op\":5,\"d\":{\"eventType\":\"SceneNameChanged\",\"eventData\":{\"oldSceneName\":\"A\",\"sceneName\":\"B\"}}}",
         "event SceneNameChanged A>B"},
        {"{\"op\":5,\"d\":{\"eventType\":\"SceneNameChanged\",\"eventData\":{\"oldSceneName\":\"A\",\"sceneName\":2}}}",
         "event SceneNameChanged"},
        {"{\"op\":5,\"d\":{}}", "event"},
        {"{\"op\":7,\"d\":{\"responseData\":{\"scenes\":[{\"sceneIndex\":0,\"sceneName\":\"A\"},{\"sceneName\":\"B\"},"
         "{\"sceneIndex\":\"1\",\"sceneName\":\"C\"},{\"sceneIndex\":1.5,\"sceneName\":\"D\"},{\"sceneIndex\":4,\"sceneName\":\"E\"}]}}}",
         "scenes 0:A 4:E"},
        {"{\"op\":7,\"d\":{\"responseData\":{\"scenes\":[{\"sceneIndex\":0,\"sceneName\":\"A\"},3]}}}", "response"},
        {"{\"op\":7,\"d\":{\"requestStatus\":{\"result\":true}}}", "response"},
        {"{\"op\":6,\"d\":{}}", "unhandled 6"},
        {"{\"op\":-7,\"d\":{}}", "unhandled -7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto message = OBSMessage::decode(QByteArray(c.text));
        // The starting value covers an empty result, so a message that could not be decoded needs
        // no branch of its own.
        QString read = QStringLiteral("nothing");
        if (message) {
            if (const auto* hello = std::get_if<OBSMessage::Hello>(&*message)) {
                read = QStringLiteral("hello");
                if (hello->asks == OBSMessage::Hello::Asks::authentication) read += QStringLiteral(" asking");
                if (hello->asks == OBSMessage::Hello::Asks::unreadable) read += QStringLiteral(" unreadable");
            } else if (std::holds_alternative<OBSMessage::Identified>(*message)) {
                read = QStringLiteral("identified");
            } else if (const auto* event = std::get_if<OBSMessage::Event>(&*message)) {
                read = QStringLiteral("event");
                if (event->eventType) read += u' ' + *event->eventType;
                // A rename is reported only when both names are texts; with a numeric "sceneName"
                // the event remains but this part is absent.
                if (event->nameChange) read += u' ' + event->nameChange->from + u'>' + event->nameChange->to;
            } else if (const auto* response = std::get_if<OBSMessage::RequestResponse>(&*message)) {
                read = QStringLiteral("response");
                // Replaces the text instead of adding to it, so a response with an empty scene
                // list would read "scenes", distinct from one with no list.
                if (response->scenes) {
                    read = QStringLiteral("scenes");
                    for (const auto& scene : *response->scenes) read += QStringLiteral(" %1:%2").arg(scene.index).arg(scene.name);
                }
            } else {
                // std::get throws for any other alternative, so a new kind of message needs its
                // own branch before this one.
                read = QStringLiteral("unhandled %1").arg(std::get<OBSMessage::Unhandled>(*message).op);
            }
        }
        EXPECT_EQ(read, QString::fromLatin1(c.reads));
    }
}

TEST(OBSMessageTest, ScenesSortHighestIndexFirstKeepingTheOrderOfEqualOnes)
{
    // b and d share index 2 and have to keep their input order, which an unstable sort would not
    // guarantee. The negative index sorts below 0 like any other number.
    const auto sorted = OBSScene::sortedByIndex({{0, "a"}, {2, "b"}, {1, "c"}, {2, "d"}, {-1, "e"}});
    EXPECT_EQ(sorted, (std::vector<OBSScene>{{2, "b"}, {2, "d"}, {1, "c"}, {0, "a"}, {-1, "e"}}));
}

} // namespace
} // namespace vantle::test
