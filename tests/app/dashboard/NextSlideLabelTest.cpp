// What the next press of the navigation bar's main button does, as the next slide label
// tells it: the choice among its five rows, the next card's scene and one-line text, and
// the compact form's symbols, over the shared presentation, HUD and slide services.
#include "app/dashboard/NextSlideLabel.h"

#include "app/dashboard/StartTimeEditor.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/SlideService.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Kind = NextSlideLabel::RowKind;

// Checks the label at two levels. The first two tests pass hand-built inputs to the static
// functions nextSlideRow and sceneName, so they need neither widgets nor shared services. The last
// test builds a full and a compact label over the same process-wide services and changes the HUD's
// next card, which both must follow. Because that HUD outlives the test, its next card is cleared
// before the labels are built and again at the end. This helper supplies the cards, each with a
// fresh slide of its own.
std::shared_ptr<Card> card(const QString& text)
{
    return std::make_shared<Card>(text, std::make_shared<Slide>());
}

TEST(NextSlideLabelTest, TheFirstMatchingRowDecides)
{
    // The text starts with an empty line and pads its first real line with spaces, so the expected
    // detail "Thank you all" shows that blank lines are skipped, the line is trimmed and the
    // second line is dropped.
    const auto next = card(QStringLiteral("\n  Thank you all\nand goodbye  \n\n"));
    struct Case {
        const char* name;
        // In order: the pending step's description, the next card, whether a card is live, and
        // whether there is a document. An empty description still counts as a step; only nullopt
        // means there is none.
        NextSlideLabel::Inputs inputs;
        Kind kind;
        QString title;
        QString detail;
        QString symbol;
    };
    const QString forward = QStringLiteral("forward.end.fill");
    const Case cases[] = {
        // A pending build step wins, also on the last card and before anything is live.
        {"step on the last card", {QStringLiteral("Show bullet 2"), nullptr, true, true}, Kind::nextBullet,
         QStringLiteral("Next Bullet: "), QStringLiteral("Show bullet 2"), forward},
        {"step with an empty description", {QString(), next, false, false}, Kind::nextBullet,
         QStringLiteral("Next Bullet: "), QString(), forward},
        {"next card, nothing live", {std::nullopt, next, false, true}, Kind::start, QStringLiteral("Start"), QString(), forward},
        {"next card, a card live", {std::nullopt, next, true, true}, Kind::nextCard, QStringLiteral("Next Card: "),
         QStringLiteral("Thank you all"), forward},
        {"nothing next, nothing live, a document", {std::nullopt, nullptr, false, true}, Kind::startAtTime,
         QStringLiteral("Start"), QString(), QStringLiteral("play.fill")},
        {"last card live", {std::nullopt, nullptr, true, true}, Kind::end, QStringLiteral("End Presentation"), QString(),
         QStringLiteral("square.fill")},
        {"no document at all", {std::nullopt, nullptr, false, false}, Kind::end, QStringLiteral("End Presentation"),
         QString(), QStringLiteral("square.fill")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NextSlideLabel::Row row = NextSlideLabel::nextSlideRow(c.inputs);
        EXPECT_EQ(row.kind, c.kind);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.detail, c.detail);
        EXPECT_EQ(row.symbol, c.symbol);
    }
}

TEST(NextSlideLabelTest, TheEcammLiveSceneTitleWinsOverTheOBSSceneName)
{
    const auto next = card(QStringLiteral("Demo"));
    // The helper's card has neither scene set, and that must come back as nullopt.
    EXPECT_EQ(NextSlideLabel::sceneName(*next), std::nullopt);
    next->obsSceneName = QStringLiteral("Wide");
    EXPECT_EQ(NextSlideLabel::sceneName(*next), QStringLiteral("Wide"));
    next->ecammSceneTitle = QStringLiteral("Close-up");
    EXPECT_EQ(NextSlideLabel::sceneName(*next), QStringLiteral("Close-up"));
    // The row has to carry the same choice as sceneName, here with both names set on the card.
    const auto row = NextSlideLabel::nextSlideRow({std::nullopt, next, true, true});
    EXPECT_EQ(row.sceneName, QStringLiteral("Close-up"));
}

TEST(NextSlideLabelTest, TheLabelFollowsTheSharedServicesAndEmbedsTheStartTimeEditor)
{
    auto doc = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card(QStringLiteral("One"))}),
                                              TarquelleDoc::defaultConfiguration());
    HUDService& hud = HUDService::shared();
    hud.nextCard = nullptr;
    NextSlideLabel full(SlideService::shared(), hud, Presentation::shared(), doc, false);
    NextSlideLabel compact(SlideService::shared(), hud, Presentation::shared(), doc, true);
    // With no next card and nothing live, the document alone selects this row, the one that embeds
    // the editor.
    ASSERT_EQ(full.row().kind, Kind::startAtTime);
    ASSERT_NE(full.startTimeEditor(), nullptr);
    EXPECT_EQ(full.startTimeEditor()->toolTip(), QStringLiteral("Set countdown timer"));
    // Both labels see the same state, so the missing editor and empty text come from the compact
    // flag alone.
    EXPECT_EQ(compact.startTimeEditor(), nullptr);
    EXPECT_EQ(compact.shownText(), QString());

    // The assignment alone must update both labels, as no events are processed before the checks.
    // The full label also drops its editor, so a pointer fetched earlier must not be used after
    // this.
    hud.nextCard = card(QStringLiteral("Two"));
    EXPECT_EQ(full.row().kind, Kind::start);
    EXPECT_EQ(full.startTimeEditor(), nullptr);
    EXPECT_EQ(full.shownText(), QStringLiteral("Start"));
    EXPECT_EQ(compact.row().symbol, QStringLiteral("forward.end.fill"));
    hud.nextCard = nullptr;
}

} // namespace
} // namespace vantle
