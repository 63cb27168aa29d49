// The desktop teleprompter view: the caption alone over a transparent window, or the
// program tile while the HUD's background shows the program feed.
#include "app/shell/views/DesktopHUD.h"
#include "app/shell/HUDService.h"
#include "app/shell/views/DesktopHUDBackground.h"
#include "app/shell/views/RecordingControlsMaker.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class SwitchableBackground final : public DesktopHUDBackground {
public:
    bool showsProgramFeed() const override { return feed; }
    QWidget* makeProgramTile(QWidget* parent) override
    {
        // A view that rebuilt its tile on a repeated announcement would bring this to 2.
        ++made;
        return new QWidget(parent);
    }
    void show(bool on)
    {
        // The old value still stands while willChange goes out and the new one is stored before
        // changed, so a listener that reads showsProgramFeed() on changed gets the new state. Both
        // signals go out even when the value stays the same.
        emit willChange();
        feed = on;
        emit changed();
    }
    bool feed = false;
    int made = 0;
};

TEST(DesktopHUDTest, TheProgramTileTakesTheCaptionsPlaceWhileTheFeedShows)
{
    HUDService& hud = HUDService::shared();
    hud.captionText = QStringLiteral("Welcome");
    // Declared before the view, so it is destroyed after the view that was given its address.
    SwitchableBackground background;
    DesktopHUD view(hud, &background);
    EXPECT_EQ(view.programTile(), nullptr);
    EXPECT_EQ(view.captionText(), "Welcome");
    EXPECT_TRUE(view.caption()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks go through to the window";
    EXPECT_FALSE(view.testAttribute(Qt::WA_TransparentForMouseEvents)) << "while its controls take the pointer";

    background.show(true);
    ASSERT_NE(view.programTile(), nullptr);
    // A QPointer turns null when its widget is destroyed, which tells a deleted tile from a merely
    // hidden one. It is read right after show(false) with no events run in between, so the tile
    // has to be gone by the time the signals return.
    QPointer<QWidget> tile = view.programTile();
    EXPECT_EQ(tile->parentWidget(), &view);
    EXPECT_FALSE(view.testAttribute(Qt::WA_TransparentForMouseEvents)) << "the tile takes the pointer";
    background.show(true);
    EXPECT_EQ(background.made, 1) << "one tile while the feed shows";

    background.show(false);
    EXPECT_TRUE(tile.isNull()) << "a tile that is no longer shown is gone";
    EXPECT_EQ(view.programTile(), nullptr);
    // The view itself is not shown here, so isVisible() would be false; isVisibleTo() asks whether
    // the caption would appear if the view did.
    EXPECT_TRUE(view.caption()->isVisibleTo(&view));
    hud.captionText = QString();
}

TEST(DesktopHUDTest, WithoutAnInstalledBackgroundItStaysACaption)
{
    // A background left installed by an earlier test could put a tile into the view below.
    ASSERT_EQ(DesktopHUDBackground::installed(), nullptr);
    DesktopHUD view;
    EXPECT_EQ(view.programTile(), nullptr);

    SwitchableBackground background;
    // Set directly, without signals: the tile can then only come from the constructor reading the
    // current state.
    background.feed = true;
    DesktopHUDBackground::install(&background);
    {
        DesktopHUD shown;
        EXPECT_NE(shown.programTile(), nullptr) << "made at once when the feed shows already";
    }
    // The background is a local of this test, so the installed pointer must not stay behind. The
    // inner block has destroyed the view by now.
    DesktopHUDBackground::install(nullptr);
}

TEST(DesktopHUDTest, TheControlRowHoldsProgramOutputsRecordingControlsOnceInstalled)
{
    HUDService& hud = HUDService::shared();
    EXPECT_EQ(DesktopHUD(hud).recordingControls(), nullptr);

    std::vector<RecordingControlsMaker::LabelStyle> asked;
    RecordingControlsMaker::install([&](RecordingControlsMaker::LabelStyle style, QWidget* parent) {
        asked.push_back(style);
        return new QWidget(parent);
    });
    {
        DesktopHUD view(hud);
        ASSERT_NE(view.recordingControls(), nullptr);
        EXPECT_EQ(view.recordingControls()->parentWidget(), view.controlRow());
        // Comparing the whole vector checks the style and also that the maker was asked exactly
        // once.
        EXPECT_EQ(asked, std::vector{RecordingControlsMaker::LabelStyle::titleAndIcon});
    }
    // The installed lambda refers to the local vector and must not outlive it.
    RecordingControlsMaker::install({});
}

// Content of a fixed height sits centred between the two flexible spaces, the prompt
// right under it; content that fills takes the spaces' room; the control row is always
// at the bottom, and the HUD never gets smaller than its minimum.
TEST(DesktopHUDTest, TheContentSitsBetweenTwoFlexibleSpacesAboveTheControlRow)
{
    HUDService& hud = HUDService::shared();
    hud.captionText = QStringLiteral("Welcome");
    enum class Content { caption, captionAndPrompt, fillingTextBox };
    for (const Content content : {Content::caption, Content::captionAndPrompt, Content::fillingTextBox}) {
        SCOPED_TRACE(int(content));
        DesktopHUD view(hud);
        EXPECT_EQ(view.minimumSize(), QSize(540, 304));
        view.resize(100, 100);
        EXPECT_EQ(view.size(), QSize(540, 304));
        if (content == Content::captionAndPrompt) {
            auto* prompt = new QLabel(QStringLiteral("Get Ready..."));
            prompt->setFixedHeight(30);
            view.setPrompt(prompt);
        }
        if (content == Content::fillingTextBox) view.setTextBox(new QWidget);
        view.resize(700, 600);
        // The view is not shown, so the layout is run by hand; the geometries read below would
        // otherwise be stale.
        view.layout()->activate();

        const QMargins margins = view.layout()->contentsMargins();
        const int spacing = view.layout()->spacing();
        const QRect row = view.controlRow()->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the 1: at a height of 600
        // and a bottom margin of 20 it is 579.
        EXPECT_EQ(row.bottom(), view.height() - margins.bottom() - 1) << "the row stands at the bottom";
        if (content == Content::fillingTextBox) {
            const QRect box = view.textBox()->geometry();
            EXPECT_EQ(box.top(), margins.top());
            // Leaves room for two spacings at most: with a spacing of 8 and the row at 540, the
            // box must reach down to 523 or further.
            EXPECT_GE(box.bottom() + spacing, row.top() - spacing - 1);
            continue;
        }
        const QRect caption = view.caption()->geometry();
        const QRect below = content == Content::captionAndPrompt ? view.prompt()->geometry() : caption;
        if (content == Content::captionAndPrompt) {
            EXPECT_GT(below.top(), caption.bottom());
            EXPECT_LE(below.top() - caption.bottom(), spacing + 1) << "the prompt follows the content";
        }
        const int above = caption.top() - margins.top();
        const int under = row.top() - below.bottom();
        EXPECT_GT(above, 100) << "a flexible space above the content";
        // The tolerance covers the layout's spacings and the inclusive bottom edge; with a spacing
        // of 8 the two gaps may differ by 26 pixels.
        EXPECT_LE(std::abs(above - under), 3 * spacing + 2) << "centred between the two spaces";
    }
    hud.captionText = QString();
}

} // namespace
} // namespace vantle
