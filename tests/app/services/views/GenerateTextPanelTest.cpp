/*
 * Checks the panel that asks for card texts, and the window state that holds the request once it
 * has started. The panel edits a CardTextGeneration, and generating hands that same object to the
 * window state and dismisses the panel. The window state keeps the request while it runs and after
 * a failure, and drops it once the cards have arrived. The last test starts requests on the state
 * directly, with a loopback peer as the service.
 */
#include "app/services/views/GenerateTextPanel.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/CardTextGeneration.h"
#include "app/services/StudioWebsiteClient.h"
#include "app/shell/views/DocumentWindowState.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Two cards are enough to tell a position taken from the selection from the default one at the
// start.
struct GenerateTextPanelTest : ::testing::Test {
    std::shared_ptr<TarquelleDoc> doc = std::make_shared<TarquelleDoc>(
        std::make_shared<Script>(Script::CardList{std::make_shared<Card>(QStringLiteral("1")),
                                                  std::make_shared<Card>(QStringLiteral("2"))}),
        TarquelleDoc::defaultConfiguration());
    DocumentWindowState state{doc, std::nullopt};
};

TEST_F(GenerateTextPanelTest, GenerateNeedsAPromptAndHandsTheRequestToTheWindow)
{
    // Selecting the second card is what makes the request start at index 1 further down.
    state.selectedCards.set({doc->script()->cards()[1]});
    bool dismissed = false;
    // The panel may delete itself when it is dismissed; the QPointer then turns null instead of
    // dangling.
    QPointer<GenerateTextPanel> panel = new GenerateTextPanel(state, [&] { dismissed = true; });
    panel->show();
    EXPECT_FALSE(panel->generateButton()->isEnabled());
    // Called directly because the disabled button would swallow a click, so the method has to
    // refuse an empty prompt itself.
    panel->generate();
    EXPECT_FALSE(state.cardTextGeneration.get()) << "nothing happens for an empty prompt";
    panel->promptField()->setText(QStringLiteral("   "));
    EXPECT_TRUE(panel->generateButton()->isEnabled()) << "spaces are a prompt";
    panel->countSlider()->setValue(3);
    EXPECT_EQ(panel->countLabel()->text(), QStringLiteral("3 cards"));
    panel->graphicsToggle()->setChecked(true);
    // Taken before the click, since the panel may be gone afterwards. The shared pointer keeps the
    // request alive for the checks.
    const auto request = panel->generation();
    panel->generateButton()->click();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(state.cardTextGeneration.get(), request);
    EXPECT_EQ(request->startIndex.get(), 1);
    EXPECT_EQ(request->cardsWanted.get(), 3.0);
    EXPECT_TRUE(request->createGraphics.get());
    EXPECT_TRUE(request->openApiClient.get()) << "an attempt is under way";
    state.cardTextGeneration.set(nullptr);   // before the request reaches the service
}

TEST_F(GenerateTextPanelTest, AReopenedPanelShowsTheWindowsCurrentRequest)
{
    auto earlier = std::make_shared<CardTextGeneration>(doc, std::vector<std::shared_ptr<Card>>{});
    earlier->prompt.set(QStringLiteral("facts"));
    earlier->cardsWanted.set(4);
    state.cardTextGeneration.set(earlier);
    GenerateTextPanel panel(state);
    // The panel must go on with the window's own request object; a copy with equal values would
    // not pass.
    EXPECT_EQ(panel.generation(), earlier);
    EXPECT_EQ(panel.promptField()->text(), QStringLiteral("facts"));
    EXPECT_EQ(panel.countSlider()->value(), 4);
}

TEST_F(GenerateTextPanelTest, TheWindowForgetsARequestWhoseCardsArrivedAndKeepsAFailedOne)
{
    // The prompt decides the outcome: "good" gets one card with status 200, and anything else gets
    // status 500 with a body that is not JSON.
    test::LoopbackHttpPeer peer([](const test::LoopbackHttpPeer::Request& request) {
        const bool good = Json::parse(request.body.toStdString())["generation"]["prompt"] == "good";
        return test::LoopbackHttpPeer::Response::json(good ? R"({"cards":[{"text":"New"}]})" : "oops", good ? 200 : 500);
    });
    StudioWebsiteClient website{{[&] { return peer.url().toString(); }, {}}};
    // The failing prompt goes first, so the second round also shows that a new request replaces a
    // failed one the window still holds.
    for (const char* prompt : {"bad", "good"}) {
        SCOPED_TRACE(prompt);
        auto request = std::make_shared<CardTextGeneration>(doc, std::vector<std::shared_ptr<Card>>{}, nullptr, &website);
        request->prompt.set(QString::fromLatin1(prompt));
        state.startCardTextGeneration(request);
        EXPECT_EQ(state.cardTextGeneration.get(), request);
        // The client is read again through the request on each turn, and it exists because
        // starting the request has made it.
        ASSERT_TRUE(test::spinUntil([&] { return !request->openApiClient.get()->busy.get(); }));
        const bool good = QLatin1String(prompt) == QLatin1String("good");
        EXPECT_EQ(state.cardTextGeneration.get() == nullptr, good);
        EXPECT_EQ(request->openApiClient.get()->error.get().has_value(), !good) << "the card list shows the failure";
    }
    // Only the good round may change the script, and its card must end up at index 1.
    EXPECT_EQ(doc->script()->cards()[1]->text(), QStringLiteral("New"));
}

} // namespace
} // namespace vantle
