// Where generated cards will arrive: a faded "Generating..." row per requested card, or
// the failure with Cancel (drops the request) and "Try again" (a new attempt, whose new
// client brings the placeholder rows back).
#include "app/editor/window/CardGenerationPreview.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/CardTextGeneration.h"
#include "app/shell/views/DocumentWindowState.h"
#include "tests/support/TestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Previews are built on a real window state, so a click on a button can be checked by its effect
// on the request that the state holds.
class CardGenerationPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{std::make_shared<Card>("A")}),
                                                  TarquelleDoc::defaultConfiguration());
        state = std::make_unique<DocumentWindowState>(document, std::nullopt);
    }
    // Every call makes a new request and hands it to the state first. The client is read after
    // that, and the failure is set before the preview exists, so the preview has to show a failure
    // that was already there when it was built.
    std::unique_ptr<CardGenerationPreview> preview(double wanted, std::optional<QString> failure = std::nullopt)
    {
        request = std::make_shared<CardTextGeneration>(wanted, 0);
        state->startCardTextGeneration(request);
        if (failure) request->openApiClient.get()->error.set(failure);
        return std::make_unique<CardGenerationPreview>(request, *state);
    }
    std::shared_ptr<TarquelleDoc> document;
    std::unique_ptr<DocumentWindowState> state;
    // Keeps the latest request alive even after the state has dropped it, so a test can still look
    // at its client.
    std::shared_ptr<CardTextGeneration> request;
};

TEST_F(CardGenerationPreviewTest, APlaceholderRowStandsForEachRequestedCard)
{
    struct Case {
        double wanted;
        int rows;
    };
    // The wanted number is a double and is cut to whole rows: 2.7 gives 2, not 3. Zero and
    // negative numbers give no rows, and the loop over the bars then has nothing to check.
    for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{2.7, 2}, Case{-1, 0}}) {
        SCOPED_TRACE(c.wanted);
        const auto p = preview(c.wanted);
        EXPECT_EQ(p->placeholderCount(), c.rows);
        EXPECT_FALSE(p->showsFailure());
        for (QProgressBar* bar : p->findChildren<QProgressBar*>()) {
            EXPECT_EQ(bar->maximum(), 0) << "a moving bar of no known length";
            auto* row = bar->parentWidget();
            // The effect sits on the row that holds the bar, so the label fades together with it.
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(row->graphicsEffect());
            ASSERT_NE(fade, nullptr);
            EXPECT_DOUBLE_EQ(fade->opacity(), 0.4);
            EXPECT_NE(row->findChild<QLabel*>()->text().indexOf(QLatin1String("Generating...")), -1);
        }
    }
}

TEST_F(CardGenerationPreviewTest, AFailureShowsItsTextWithCancelAndTryAgain)
{
    const auto p = preview(5, QStringLiteral("The service is busy."));
    EXPECT_TRUE(p->showsFailure());
    // Five cards were requested, but a failure takes the place of all the placeholder rows.
    EXPECT_EQ(p->placeholderCount(), 0);
    EXPECT_EQ(p->failureLabel()->text(), QStringLiteral("The service is busy."));
    // Readable on the card list's dark background, and a Cancel a user can see whatever
    // the icon theme has.
    EXPECT_GT(p->failureLabel()->palette().color(QPalette::WindowText).lightness(), 200);
    EXPECT_EQ(p->cancelButton()->text(), QStringLiteral("Cancel"));

    // The new attempt belongs to the same request: the state still holds that object, and its five
    // rows return.
    p->tryAgainButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !p->showsFailure(); })) << "the new attempt has no failure";
    EXPECT_EQ(p->placeholderCount(), 5);
    EXPECT_EQ(state->cardTextGeneration.get(), request);

    // The client is read again from the request, because trying again has replaced the one that
    // failed.
    request->openApiClient.get()->error.set(QStringLiteral("Again."));
    ASSERT_TRUE(spinUntil([&] { return p->showsFailure(); })) << "the new client's failure shows";
    p->cancelButton()->click();
    EXPECT_EQ(state->cardTextGeneration.get(), nullptr);
    EXPECT_EQ(document->script()->cards().size(), 1u) << "the cards stay";
}

TEST_F(CardGenerationPreviewTest, TryAgainAfterTheRequestWasDroppedDoesNothing)
{
    const auto p = preview(2, QStringLiteral("Failed."));
    // The request goes away while the failure and its buttons are still on screen, which leaves a
    // "Try again" with nothing to repeat.
    state->cardTextGeneration.set(nullptr);
    const auto client = request->openApiClient.get();
    p->tryAgainButton()->click();
    EXPECT_EQ(state->cardTextGeneration.get(), nullptr);
    // An unchanged client shows that no new attempt was started behind the user's back.
    EXPECT_EQ(request->openApiClient.get(), client);
}

} // namespace
} // namespace vantle::test
