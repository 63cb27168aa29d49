// The desktop teleprompter view: the caption alone over a transparent window, or the
// program tile while the HUD's background shows the program feed.
#include "app/shell/views/DesktopHUD.h"
#include "app/shell/HUDService.h"
#include "app/shell/views/DesktopHUDBackground.h"
#include "app/shell/views/RecordingControlsMaker.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class SwitchableBackground final : public DesktopHUDBackground {
public:
    bool showsProgramFeed() const override { return feed; }
    QWidget* makeProgramTile(QWidget* parent) override
    {
        ++made;
        return new QWidget(parent);
    }
    void show(bool on)
    {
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
    SwitchableBackground background;
    DesktopHUD view(hud, &background);
    EXPECT_EQ(view.programTile(), nullptr);
    EXPECT_EQ(view.captionText(), "Welcome");
    EXPECT_TRUE(view.caption()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks go through to the window";
    EXPECT_FALSE(view.testAttribute(Qt::WA_TransparentForMouseEvents)) << "while its controls take the pointer";

    background.show(true);
    ASSERT_NE(view.programTile(), nullptr);
    QPointer<QWidget> tile = view.programTile();
    EXPECT_EQ(tile->parentWidget(), &view);
    EXPECT_FALSE(view.testAttribute(Qt::WA_TransparentForMouseEvents)) << "the tile takes the pointer";
    background.show(true);
    EXPECT_EQ(background.made, 1) << "one tile while the feed shows";

    background.show(false);
    EXPECT_TRUE(tile.isNull()) << "a tile that is no longer shown is gone";
    EXPECT_EQ(view.programTile(), nullptr);
    EXPECT_TRUE(view.caption()->isVisibleTo(&view));
    hud.captionText = QString();
}

TEST(DesktopHUDTest, WithoutAnInstalledBackgroundItStaysACaption)
{
    ASSERT_EQ(DesktopHUDBackground::installed(), nullptr);
    DesktopHUD view;
    EXPECT_EQ(view.programTile(), nullptr);

    SwitchableBackground background;
    background.feed = true;
    DesktopHUDBackground::install(&background);
    {
        DesktopHUD shown;
        EXPECT_NE(shown.programTile(), nullptr) << "made at once when the feed shows already";
    }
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
        EXPECT_EQ(asked, std::vector{RecordingControlsMaker::LabelStyle::titleAndIcon});
    }
    RecordingControlsMaker::install({});
}

} // namespace
} // namespace vantle
