/*
 * Drives OpenAIClient against a loopback service and checks the windows it opens, the image
 * results it hands back, the error it keeps and what it logs. A script answer is split into cards,
 * opened as a document through the installed opener and kept in generatedScript. The generate
 * calls return before their answer is in, so a test sets answer first, makes the call, and reads
 * results only after waitIdle().
 */
#include "app/services/OpenAIClient.h"

#include "app/model/Card.h"
#include "app/model/PendingNewDocument.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/StudioWebsiteClient.h"
#include "app/services/UntitledDocumentOpener.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include "tests/app/services/TakingOpener.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Peer = test::LoopbackHttpPeer;

using test::TakingOpener;

struct OpenAIClientTest : ::testing::Test {
    void SetUp() override { UntitledDocumentOpener::install(&opener); }
    void TearDown() override
    {
        UntitledDocumentOpener::install(nullptr);
        PendingNewDocument::clear();
    }
    Peer peer{[this](const Peer::Request&) { return answer; }};
    Peer::Response answer;
    StudioWebsiteClient website{{[this] { return peer.url().toString(); }, {}}};
    TakingOpener opener;
    // Declared last and so destroyed first, while the website client and the opener it works with
    // still exist.
    OpenAIClient client{&website};

    // Relies on busy being true as soon as a generate call returns; otherwise the wait would end
    // before the request had run. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void waitIdle() { ASSERT_TRUE(test::spinUntil([&] { return !client.busy.get(); })); }
};

TEST_F(OpenAIClientTest, AGeneratedScriptOpensAsANewWindowOfItsParagraphs)
{
    struct Case {
        QByteArray answer;
        QStringList cards;
    };
    // These are raw strings, so each \n is a JSON escape that becomes a line break on decoding. A
    // blank line starts a new card and a single break stays inside one. The loose " ." at the end
    // of "One ." is dropped, and a text of nothing but dots and spaces gives no cards.
    const Case cases[] = {
        {R"("One .\n\nTwo")", {"One", "Two"}},
        {R"("  \n \n ")", {}},
        {R"(" . . .")", {}},
        {R"("Line one\nline two")", {"Line one\nline two"}},
        {R"("* A bullet\n\nPlain")", {"* A bullet", "Plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        answer = Peer::Response::json(c.answer);
        // Emptied for each case, so that the window checked below can't be the previous one's.
        opener.opened.reset();
        client.generateScript({QString(), QStringLiteral("brief text"), QString(), 2});
        waitIdle();
        ASSERT_TRUE(opener.opened) << "a window opens, also on a script without cards";
        QStringList texts;
        for (const auto& card : opener.opened->script()->cards()) texts << card->text();
        EXPECT_EQ(texts, c.cards);
        EXPECT_EQ(client.generatedScript.get(), opener.opened);
    }
    // Still the script of the last case: the card's text keeps "* A bullet", while the slide lists
    // the bullet without its star.
    const auto& bulleted = client.generatedScript.get()->script()->cards();
    ASSERT_EQ(bulleted.size(), 2u);
    ASSERT_TRUE(bulleted[0]->slide.get());
    EXPECT_EQ(bulleted[0]->slide.get()->bullets(), QStringList{QStringLiteral("A bullet")});
}

TEST_F(OpenAIClientTest, AFailureIsKeptUntilItsUserClearsIt)
{
    answer = Peer::Response::json(R"({"url":"https://cdn.example/x.png"})");
    std::optional<std::optional<ImageGenerationResult>> image;
    client.generateImage(QStringLiteral("a cat"), std::nullopt, QString(), [&](auto result) { image = result; });
    waitIdle();
    ASSERT_TRUE(image.has_value());
    EXPECT_FALSE(image->has_value()) << "a missing file name fails the whole answer";
    ASSERT_TRUE(client.error.get().has_value());
    const QString failure = *client.error.get();

    answer = Peer::Response::json(R"({"url":"https://cdn.example/x.png","filename":"x.png"})");
    // Emptied so that the checks below can't be met by the first call's result.
    image.reset();
    client.generateImage(QStringLiteral("a cat"), std::nullopt, QString(), [&](auto result) { image = result; });
    waitIdle();
    ASSERT_TRUE(image.has_value() && image->has_value());
    EXPECT_EQ((*image)->filename, QStringLiteral("x.png"));
    EXPECT_EQ(client.error.get(), failure) << "success does not clear the earlier failure";
}

TEST_F(OpenAIClientTest, AClientThatGoesAwayHearsNothingMore)
{
    answer = Peer::Response::json(R"("Hello")");
    bool ended = false;
    {
        // Goes out of scope with its request still unanswered, so its end callback must never run.
        // The second request, over the same website client, gives that answer time to arrive.
        OpenAIClient shortLived(&website);
        shortLived.generateScript({QString(), QStringLiteral("brief text"), QString(), 1}, [&] { ended = true; });
    }
    client.generateScript({QString(), QStringLiteral("brief text"), QString(), 1});
    waitIdle();
    EXPECT_FALSE(ended);
    EXPECT_EQ(client.generatedScript.get(), opener.opened) << "only the living client's script opened";
}

TEST_F(OpenAIClientTest, AGeneratedScriptIsLoggedAsABoundedExcerptWithoutControlCharacters)
{
    // The doubled backslashes leave JSON escapes in the answer, so the control characters and line
    // breaks exist only after decoding. The megabyte of x makes the text far too long to be logged
    // whole.
    const QByteArray script = "\\u001b]0;owned\\u0007Title\\r\\nforged line " + QByteArray(1024 * 1024, 'x');
    answer = Peer::Response::json('"' + script + '"');
    // Has to exist before the request, as the response is logged while the answer is being
    // handled.
    test::LogCapture log;
    client.generateScript({QString(), QStringLiteral("brief text"), QString(), 2});
    waitIdle();
    ASSERT_TRUE(opener.opened);
    ASSERT_TRUE(log.contains(QStringLiteral("RESPONSE \\x1B]0;owned\\x07Title")));
    EXPECT_EQ(log.unsafeLine(1000), QString());
}

} // namespace
} // namespace vantle
