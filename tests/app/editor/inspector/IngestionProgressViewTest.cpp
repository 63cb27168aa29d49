// The conversion overlay: nothing until a conversion has progress; then the recovery
// message before the error before the bar; every button clears the holder, and Cancel
// during a real conversion stops it so that nothing is imported.
#include "app/editor/inspector/IngestionProgressView.h"
#include "tests/app/editor/inspector/IngestionFixture.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace vantle {
namespace {

// The view is never shown in these tests, so isVisible() would be false for its buttons.
// isVisibleTo() tells instead whether the button would appear if the view did. Returns null when
// no such button is found.
QPushButton* visibleButton(const QWidget& view, const QString& title)
{
    for (auto* button : view.findChildren<QPushButton*>())
        if (button->text() == title && button->isVisibleTo(&view)) return button;
    return nullptr;
}

class IngestionProgressViewTest : public test::IngestionFixture {};

TEST_F(IngestionProgressViewTest, ShowsTheFirstOfRecoveryErrorAndProgress)
{
    using Face = IngestionProgressView::Face;
    // Each row sets some of the three values and names the face that wins. With all three set,
    // recovery hides both the error and the bar; without progress, the other two do not count.
    const struct {
        bool progress, recovery, error;
        Face face;
        const char* button;
    } cases[] = {
        {false, false, false, Face::nothing, nullptr},
        {false, true, true, Face::nothing, nullptr},   // an error without progress shows nothing
        {true, false, false, Face::progress, "Cancel"},
        {true, false, true, Face::error, "OK"},
        {true, true, true, Face::recovery, "OK"},
        {true, true, false, Face::recovery, "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.face));
        auto ingestion = std::make_shared<MediaIngestion>(QUrl::fromLocalFile(movies.path("x.mov")), false);
        // The holder is a second owner that the view can clear through the binding, while the
        // local pointer keeps the ingestion alive.
        std::shared_ptr<MediaIngestion> holder = ingestion;
        IngestionProgressView view(ingestion, Binding<std::shared_ptr<MediaIngestion>>::to(&holder));
        // The values are set after the view was built, so it has to follow later changes. No
        // conversion runs in this test.
        if (c.progress) ingestion->progress.set(IngestionProgress{250, 1000});
        if (c.recovery) ingestion->recoveryText.set(MediaIngestion::reencodeFailedText);
        if (c.error) ingestion->error.set(QStringLiteral("Encoder exploded"));
        EXPECT_EQ(view.face(), c.face);
        if (c.face == Face::progress) {
            const auto* bar = view.findChild<QProgressBar*>();
            EXPECT_EQ(bar->maximum(), 1000);
            EXPECT_EQ(bar->value(), 250);
        }
        if (c.face == Face::recovery) {
            bool shown = false;
            for (auto* label : view.findChildren<QLabel*>())
                shown = shown || (label->isVisibleTo(&view) && label->text() == MediaIngestion::reencodeFailedText);
            EXPECT_TRUE(shown);
        }
        if (c.face == Face::error) {
            // The error text is not on the face itself: it is the single entry in the menu of the
            // "Error!" button.
            const auto* menuButton = view.findChild<QToolButton*>();
            ASSERT_TRUE(menuButton->isVisibleTo(&view));
            EXPECT_EQ(menuButton->text(), "Error!");
            ASSERT_EQ(menuButton->menu()->actions().size(), 1);
            EXPECT_EQ(menuButton->menu()->actions().first()->text(), "Encoder exploded");
        }
        // The rows without a face have no button to press and end here.
        if (!c.button) continue;
        QPushButton* button = visibleButton(view, QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(holder, nullptr);
    }
}

TEST_F(IngestionProgressViewTest, CancelStopsARunningConversion)
{
    // The movie must be long enough for the conversion to be still running when Cancel is clicked.
    ASSERT_TRUE(makeMovie("Talk.mov", "1280x720", 20.0));
    const QStringList before = members();
    auto ingestion = std::make_shared<MediaIngestion>(QUrl::fromLocalFile(movies.path("Talk.mov")), false);
    std::shared_ptr<MediaIngestion> holder = ingestion;
    IngestionProgressView view(ingestion, Binding<std::shared_ptr<MediaIngestion>>::to(&holder));
    ingestion->ingest(document, card, nullptr, 600);
    // Waiting for completed work makes Cancel hit a conversion under way, not one that has yet to
    // begin.
    ASSERT_TRUE(waitConverting(ingestion));
    EXPECT_EQ(view.face(), IngestionProgressView::Face::progress);
    EXPECT_GT(view.findChild<QProgressBar*>()->value(), 0);

    QPushButton* cancel = visibleButton(view, QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // The holder is cleared at once by the click, but the conversion may take longer to stop.
    EXPECT_EQ(holder, nullptr);
    // The checks below must wait for the end, since before it a missing slide or unchanged members
    // would prove nothing. The local pointer keeps the ingestion available for this.
    ASSERT_TRUE(waitFinished(ingestion));
    EXPECT_FALSE(card->slide.get());
    EXPECT_EQ(members(), before);
    // A cancelled conversion must also remove its partial output from the scratch folder.
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();
}

} // namespace
} // namespace vantle
