// The script navigation bar over the shared presentation controller: which of previous,
// main and stop show at each position of a three-card script, the card the presentation
// moves to on each press (by click and by space bar), the inspector follow-up of a fresh
// start, the compact form and the main button's hover highlight.
#include "app/shell/views/ScriptNavigationBar.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/ScriptNavigationMainButton.h"
#include "tests/support/TestSupport.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class ScriptNavigationBarTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        Presentation& presentation = Presentation::shared();
        bool done = false;
        presentation.finish([&] { done = true; });
        QTRY_VERIFY(done);
        presentation.latestDoc = nullptr;
        presentation.latestRegisteredDoc = nullptr;
    }

    static std::optional<int> position(const TarquelleDoc& doc) { return doc.script()->currentCardIndex(); }

    Presentation& presentation = Presentation::shared();
    std::shared_ptr<TarquelleDoc> doc = TarquelleDoc::fromText(QStringLiteral("One\n\nTwo\n\nThree"));
};

TEST_F(ScriptNavigationBarTest, ControlsFollowThePositionAsTheBarStepsThroughTheScript)
{
    ScriptNavigationBar bar(doc, false, presentation);
    bar.show();
    struct Step {
        const char* press;              // what is pressed before the check
        std::optional<int> position;    // the card the presentation is on
        bool live;
        bool previous;
        bool stop;
    };
    const Step steps[] = {
        {"nothing yet", std::nullopt, false, false, false},
        {"main", 0, true, false, true},
        {"main", 1, true, true, true},
        {"main", 2, true, true, false},      // the last step: the main button ends it
        {"previous", 1, true, true, true},
        {"previous", 0, true, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.press) + " -> " + (step.position ? std::to_string(*step.position) : "none"));
        if (std::string(step.press) == "main") bar.mainButton()->click();
        if (std::string(step.press) == "previous") bar.previousButton()->click();
        EXPECT_EQ(position(*doc), step.position);
        EXPECT_EQ(bar.isLive(), step.live);
        EXPECT_EQ(bar.previousButton()->isVisible(), step.previous);
        EXPECT_EQ(bar.stopButton()->isVisible(), step.stop);
        EXPECT_TRUE(bar.stopButton()->isEnabled() || !step.position);
    }

    // Stop ends the presentation in a later turn: no card is live and "Start" is back.
    bar.stopButton()->click();
    QTRY_COMPARE(position(*doc), std::nullopt);
    QTRY_VERIFY(!bar.stopButton()->isVisible());
    EXPECT_FALSE(bar.previousButton()->isVisible());
}

TEST_F(ScriptNavigationBarTest, ACurrentIdNamingNoCardCountsAsNotTheFirst)
{
    ScriptNavigationBar bar(doc, false, presentation);
    bar.show();
    doc->script()->selectCard(QUuid::createUuid());
    EXPECT_EQ(position(*doc), std::nullopt);
    EXPECT_TRUE(bar.previousButton()->isVisible());
    doc->script()->selectCard(doc->script()->cards().front()->id());
    EXPECT_FALSE(bar.previousButton()->isVisible());
}

TEST_F(ScriptNavigationBarTest, TheCompactFormShowsOnlyTheMainButton)
{
    ScriptNavigationBar bar(doc, true, presentation);
    bar.show();
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(press);
        EXPECT_TRUE(bar.mainButton()->isVisible());
        EXPECT_FALSE(bar.previousButton()->isVisible());
        EXPECT_FALSE(bar.stopButton()->isVisible());
        bar.mainButton()->click();
    }
    EXPECT_EQ(position(*doc), 2);
}

TEST_F(ScriptNavigationBarTest, TheSpaceBarPressesTheMainButtonButTextFieldsKeepTheirSpaces)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* bar = new ScriptNavigationBar(doc, false, presentation, nullptr, &window);
    column->addWidget(field);
    column->addWidget(bar);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    bar->mainButton()->setFocus();
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(position(*doc), 0);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(position(*doc), 1);

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), QStringLiteral(" "));
    EXPECT_EQ(position(*doc), 1);
}

TEST_F(ScriptNavigationBarTest, AFreshStartOpensTheInspectorOnTheDashboardLater)
{
    DocumentWindowState state(doc, std::nullopt);
    ScriptNavigationBar bar(doc, false, presentation, &state);
    bar.show();

    // Another document is live: pressing here makes this one presented and starts fresh.
    auto other = TarquelleDoc::fromText(QStringLiteral("Elsewhere\n\nAgain"));
    presentation.next(other);
    ASSERT_EQ(presentation.latestDoc.get(), other);
    EXPECT_FALSE(bar.isLive());
    bar.mainButton()->click();
    EXPECT_EQ(presentation.latestDoc.get(), doc);
    EXPECT_FALSE(state.showingInspector.get()) << "the inspector opens only after the pause";
    QTRY_VERIFY(state.showingInspector.get());
    EXPECT_EQ(state.inspectorTab.get(), InspectorTab::dashboard);

    // Live with a current card: a press steps on and leaves the inspector alone.
    state.showingInspector = false;
    state.inspectorTab = InspectorTab::card;
    bar.mainButton()->click();
    QTest::qWait(ScriptNavigationBar::inspectorFollowUpMilliseconds * 2);
    EXPECT_FALSE(state.showingInspector.get());
    EXPECT_EQ(state.inspectorTab.get(), InspectorTab::card);

    // Without a window state the start still runs.
    reset();
    ScriptNavigationBar loose(doc, false, presentation);
    loose.mainButton()->click();
    EXPECT_EQ(position(*doc), 0);
    QTest::qWait(ScriptNavigationBar::inspectorFollowUpMilliseconds * 2);
}

TEST_F(ScriptNavigationBarTest, HoveringTheMainButtonFadesTheHighlightInAndOut)
{
    ScriptNavigationBar bar(doc, false, presentation);
    bar.resize(400, 40);
    bar.show();
    ScriptNavigationMainButton* button = bar.mainButton();
    EXPECT_EQ(button->animationOpacity(), 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button, &enter);
    QTRY_COMPARE(button->animationOpacity(), ScriptNavigationMainButton::hoverOpacity);
    const QImage lit = button->grab().toImage();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    QTRY_COMPARE(button->animationOpacity(), 0.0);
    EXPECT_NE(button->grab().toImage(), lit) << "the band and outline are drawn only while lit";
}

} // namespace
} // namespace vantle
