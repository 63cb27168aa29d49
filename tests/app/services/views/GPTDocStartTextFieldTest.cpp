/*
 * Drives the form that asks the service for a whole script, with a loopback HTTP peer answering in
 * place of the service. A click on the generate button sends the fields through the website
 * client, and the peer's answer becomes a document that reaches the installed opener, where the
 * test finds it. The client's busy flag marks the time in between, so tests wait for it to clear
 * before they look at results. Validation, failure, cancelling and the privacy note are checked on
 * the same form.
 */
#include "app/services/views/GPTDocStartTextField.h"

#include "app/editor/window/ProgressTimer.h"
#include "app/model/PendingNewDocument.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/OpenAIClient.h"
#include "app/services/StudioWebsiteClient.h"
#include "app/services/UntitledDocumentOpener.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "tests/app/services/TakingOpener.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Peer = test::LoopbackHttpPeer;

using test::TakingOpener;

// The order of the members matters: the form uses the website client and the client asks the peer
// for its address, so the form is declared last and destroyed first.
struct GPTDocStartTextFieldTest : ::testing::Test {
    void SetUp() override
    {
        // The installed opener is reached through a global pointer, so it is in place before a
        // test can generate anything.
        UntitledDocumentOpener::install(&opener);
        form.show();
    }
    void TearDown() override
    {
        // The opener dies with the fixture, so the global pointer is reset first. The pending
        // document is global as well and would otherwise be waiting for the next test.
        UntitledDocumentOpener::install(nullptr);
        PendingNewDocument::clear();
    }
    // The handler reads the answer when a request comes in, so a test can replace it at any time
    // before it clicks.
    Peer peer{[this](const Peer::Request&) { return answer; }};
    // The body is a JSON string, not an object. A blank line separates the cards, and the stray "
    // ." goes: "First card .\n\nSecond card" becomes two cards, the first reading "First card".
    Peer::Response answer = Peer::Response::json("\"First card .\\n\\nSecond card\"");
    StudioWebsiteClient website{{[this] { return peer.url().toString(); }, {}}};
    TakingOpener opener;
    GPTDocStartTextField form{nullptr, &website};

    // A timeout fails the test but only leaves this helper, so the lines after a call still run.
    void waitIdle() { ASSERT_TRUE(test::spinUntil([&] { return !form.client().busy.get(); })); }
    // Needs at least one request to have reached the peer, so call it after waitIdle().
    Json lastPrompt() const { return Json::parse(peer.requests().last().body.toStdString())["prompt"]; }
};

TEST_F(GPTDocStartTextFieldTest, GenerateNeedsABriefOfTenCharacters)
{
    struct Case {
        QString brief;
        bool enabled;
    };
    // Characters are counted, not UTF-8 bytes: "12345678é" is ten bytes but nine characters and is
    // refused. Spaces are not trimmed, so ten of them are enough.
    for (const Case& c : {Case{"123456789", false}, Case{"1234567890", true}, Case{"12345678é", false},
                          Case{QString::fromUtf8("123456789\U0001F44B"), true}, Case{"          ", true}}) {
        SCOPED_TRACE(c.brief.toStdString());
        form.briefField()->setPlainText(c.brief);
        EXPECT_EQ(form.generateButton()->isEnabled(), c.enabled);
    }
    EXPECT_TRUE(form.audienceField()->text().isEmpty()) << "audience and goal may stay empty";
}

TEST_F(GPTDocStartTextFieldTest, TheFieldsGoOutAsTypedWithTheCardCountTruncated)
{
    form.audienceField()->setText(QStringLiteral(" kids "));
    form.briefField()->setPlainText(QStringLiteral("the solar system"));
    struct Case {
        std::optional<double> slider;
        int cards;
    };
    // Without a value the slider keeps its starting position, which must be 5. The fraction is cut
    // off and not rounded, so 15.9 asks for 15 cards. The case of 1 comes last because the label
    // is checked for the singular after the loop.
    for (const Case& c : {Case{std::nullopt, 5}, Case{15.9, 15}, Case{16, 16}, Case{1, 1}}) {
        if (c.slider) form.setCardsWanted(*c.slider);
        form.generateButton()->click();
        waitIdle();
        const Json prompt = lastPrompt();
        EXPECT_EQ(prompt["cardsWanted"], c.cards);
        EXPECT_EQ(prompt["audience"], " kids ");
        EXPECT_EQ(prompt["outcome"], "");
    }
    EXPECT_EQ(form.cardsLabel()->text(), QStringLiteral("1 card"));
}

TEST_F(GPTDocStartTextFieldTest, WhileWorkingTheFormShowsProgressThenTheScriptOpens)
{
    form.briefField()->setPlainText(QStringLiteral("the solar system"));
    form.generateButton()->click();
    // Checked straight after the click, before any events are spun, so the peer's answer cannot
    // have arrived yet.
    ASSERT_TRUE(form.client().busy.get());
    EXPECT_FALSE(form.inputs()->isVisible());
    EXPECT_TRUE(form.working()->isVisible());
    ASSERT_NE(form.progressTimer(), nullptr);
    EXPECT_TRUE(form.progressTimer()->isVisible());
    EXPECT_EQ(form.progressTimer()->elapsedLabel()->text(), QStringLiteral("0:00"));
    EXPECT_FALSE(form.generateButton()->isVisible());
    waitIdle();
    ASSERT_TRUE(opener.opened);
    ASSERT_EQ(opener.opened->script()->cards().size(), 2u);
    EXPECT_EQ(opener.opened->script()->cards()[0]->text(), QStringLiteral("First card"));
    EXPECT_TRUE(form.inputs()->isVisible());
    // The opener and the client must hold the same document, not two built from one answer.
    EXPECT_EQ(form.client().generatedScript.get(), opener.opened);
}

TEST_F(GPTDocStartTextFieldTest, AFailureStaysUntilOkAndTheFieldsAreKept)
{
    // The request itself succeeds and only its body cannot be parsed, which has to count as a
    // failure too.
    answer = Peer::Response::json("not json");
    form.briefField()->setPlainText(QStringLiteral("the solar system"));
    form.generateButton()->click();
    waitIdle();
    EXPECT_TRUE(form.failure()->isVisible());
    EXPECT_FALSE(form.errorLabel()->text().isEmpty());
    EXPECT_FALSE(form.generateButton()->isVisible());
    EXPECT_TRUE(form.inputs()->isVisible());
    EXPECT_FALSE(opener.opened);
    // The OK button is what brings the generate button back; the brief typed earlier must survive
    // it.
    form.okButton()->click();
    EXPECT_FALSE(form.failure()->isVisible());
    EXPECT_TRUE(form.generateButton()->isVisible());
    EXPECT_EQ(form.briefField()->toPlainText(), QStringLiteral("the solar system"));
}

TEST_F(GPTDocStartTextFieldTest, CancelAbandonsTheRequestWithoutAnError)
{
    form.briefField()->setPlainText(QStringLiteral("the solar system"));
    form.generateButton()->click();
    ASSERT_TRUE(form.cancelButton()->isVisible());
    form.cancelButton()->click();
    // No waiting here: cancelling must clear the busy flag by the time the click returns.
    EXPECT_FALSE(form.client().busy.get());
    EXPECT_FALSE(form.client().error.get().has_value());
    EXPECT_TRUE(form.generateButton()->isVisible());
    // A later request's round trip gives the abandoned one every chance to arrive.
    OpenAIClient other(&website);
    // A separate client is used so that the form's own client keeps the state that cancelling left
    // it in.
    other.generateScript({QString(), QStringLiteral("x"), QString(), 1});
    ASSERT_TRUE(test::spinUntil([&] { return !other.busy.get(); }));
    EXPECT_FALSE(form.client().generatedScript.get()) << "the abandoned script never opens";
}

TEST_F(GPTDocStartTextFieldTest, ThePrivacyButtonTogglesTheNote)
{
    EXPECT_FALSE(form.privacyNote()->isVisible());
    form.privacyButton()->click();
    EXPECT_TRUE(form.privacyNote()->isVisible());
    form.privacyButton()->click();
    EXPECT_FALSE(form.privacyNote()->isVisible());
}

} // namespace
} // namespace vantle
