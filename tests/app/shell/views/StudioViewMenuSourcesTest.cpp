/*
 * Checks that the studio view menu's camera list and demo feed list follow the video sources and
 * mark the right rows. Each test works on a source list it controls, temporary settings and a host
 * menu that is never shown. Assigning the sources or emitting a changed signal drives the menu one
 * way. Triggering a row drives it the other way, into a configuration's hidden flag or a demo
 * camera request. The outcome is read back from the rows' visible text and check marks.
 */
#include "app/shell/views/FocusedDocument.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/StudioViewMenu.h"
#include "tests/support/TemporarySettings.h"
#include "tests/support/MenuText.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace vantle;

namespace {

// Video sources whose list the test sets; the demo-mode choice behaves as the real one's.
class ListedSources final : public VideoSourcesState {
public:
    // Records the request, even one without a name, then looks the name up among the listed
    // sources by display name. A name that no source has leaves the selection at none but stays
    // stored. If two sources had the same display name, the later one would win, as the loop does
    // not stop early.
    void setDemoModeCamera(const std::optional<QString>& name) override
    {
        requests.push_back(name);
        storedName = name;
        SourceSelection chosen = SourceSelection::none();
        for (const SourceSelection& s : videoSources.get())
            if (name && s.displayName() == *name) chosen = s;
        // Assigned last, so that whoever observes the selection already reads the new stored name.
        demoModeCameraSource = chosen;
    }
    std::optional<QString> demoModeCameraName() const override { return storedName; }

    std::optional<QString> storedName;
    std::vector<std::optional<QString>> requests;
};

// The rows a user sees, from the `from`th action on.
QStringList texts(const QMenu* menu, qsizetype from = 0)
{
    // The offset counts actions before hidden ones are dropped, so 1 skips the feed's default row
    // whatever else is visible.
    QStringList result;
    for (const QAction* action : menu->actions().mid(from))
        if (action->isVisible()) result << test::visibleText(action->text());
    return result;
}

QStringList checked(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions())
        if (action->isChecked()) result << test::visibleText(action->text());
    return result;
}

class StudioViewMenuSourcesTest : public ::testing::Test, public test::TemporarySettings {
protected:
    // The first two sources are made from the same device name and differ only in display name,
    // which keeps apart a lookup by one and by the other.
    void SetUp() override
    {
        sources.videoSources = {SourceSelection::captureDevice(QStringLiteral("Desk Camera")),
                                SourceSelection::captureDevice(QStringLiteral("Desk Camera"), QStringLiteral("Desk Camera (1)")),
                                SourceSelection::veskoCamera(QStringLiteral("Phone"))};
        menu.addItems(&host);
    }

    // The order matters: members are built from top to bottom, and the menu's initializer uses the
    // sources. The settings come from a base class and so exist before both.
    ListedSources sources;
    StudioViewMenu menu{sources, settings, FocusedDocument::shared()};
    QMenu host;
};

TEST_F(StudioViewMenuSourcesTest, BothListsShowTheVideoSourcesInOrderAndFollowTheirChanges)
{
    const QStringList names{QStringLiteral("Desk Camera"), QStringLiteral("Desk Camera (1)"), QStringLiteral("Phone")};
    EXPECT_EQ(texts(menu.cameras()), names);
    EXPECT_EQ(texts(menu.demoModeFeed(), 1), names);
    EXPECT_EQ(test::visibleText(menu.demoModeFeed()->actions()[0]->text()), QStringLiteral("Default - Send Virtual Camera"));

    sources.videoSources = {SourceSelection::veskoCamera(QStringLiteral("Phone")),
                            SourceSelection::captureDevice(QStringLiteral("Studio Camera"))};
    const QStringList changed{QStringLiteral("Phone"), QStringLiteral("Studio Camera")};
    EXPECT_EQ(texts(menu.cameras()), changed);
    EXPECT_EQ(texts(menu.demoModeFeed(), 1), changed);

    // Without a camera the list says so in a row that cannot be chosen.
    sources.videoSources = {};
    // The row for no camera is the list's first action and stays hidden while there are cameras,
    // which is why it returns here and is gone again after the next assignment.
    EXPECT_EQ(texts(menu.cameras()), QStringList{QStringLiteral("No camera found: connect one to show it")});
    EXPECT_FALSE(menu.cameras()->actions().front()->isEnabled());
    EXPECT_EQ(texts(menu.demoModeFeed()), QStringList{QStringLiteral("Default - Send Virtual Camera")});
    sources.videoSources = {SourceSelection::captureDevice(QStringLiteral("Studio Camera"))};
    EXPECT_EQ(texts(menu.cameras()), QStringList{QStringLiteral("Studio Camera")});
}

TEST_F(StudioViewMenuSourcesTest, CamerasShowWhetherEachSourceIsHidden)
{
    const auto first = settings.configuration(sources.videoSources->at(0));
    // The flag is written inside the configuration object, and the signal is then emitted by hand
    // to make the menu read it again.
    settings.configuration(sources.videoSources->at(1))->isHidden = true;
    emit settings.changed();
    EXPECT_EQ(checked(menu.cameras()), (QStringList{QStringLiteral("Desk Camera"), QStringLiteral("Phone")}));

    // Index 1 is "Desk Camera", since the hidden row for no camera holds index 0. With the second
    // source already hidden, only "Phone" keeps its mark.
    menu.cameras()->actions()[1]->trigger();   // switched off (after the row for no camera)
    EXPECT_TRUE(first->isHidden.get());
    EXPECT_EQ(checked(menu.cameras()), QStringList{QStringLiteral("Phone")});
}

TEST_F(StudioViewMenuSourcesTest, TheDemoFeedChoosesThroughTheSourcesAndItsMarksFollowTheirState)
{
    QMenu* feed = menu.demoModeFeed();
    EXPECT_EQ(checked(feed), QStringList{QStringLiteral("Default - Send Virtual Camera")});

    // Index 0 is the default and 1 is "Desk Camera", so 2 is the source whose display name differs
    // from its device name.
    feed->actions()[2]->trigger();
    ASSERT_EQ(sources.requests.size(), 1u);
    EXPECT_EQ(sources.requests[0], QStringLiteral("Desk Camera (1)")) << "by display name";
    EXPECT_EQ(checked(feed), QStringList{QStringLiteral("Desk Camera (1)")});

    feed->actions()[0]->trigger();
    ASSERT_EQ(sources.requests.size(), 2u);
    // Choosing the default is passed on as a request without a name, not as the default row's
    // text.
    EXPECT_FALSE(sources.requests[1]);
    EXPECT_EQ(checked(feed), QStringList{QStringLiteral("Default - Send Virtual Camera")});

    // A stored name that no listed source has: the default is the feed, and no camera is marked.
    sources.storedName = QStringLiteral("Unplugged Camera");
    // Writing the stored name directly bypasses the setter and announces nothing, so the signal
    // has to be sent here. The selection is still none from the default chosen before.
    emit sources.changed();
    EXPECT_EQ(checked(feed), QStringList{QStringLiteral("Default - Send Virtual Camera")});
    // The marks show the state only: clicking a marked entry performs its action again.
    sources.setDemoModeCamera(QStringLiteral("Phone"));
    feed->actions()[3]->trigger();
    EXPECT_EQ(sources.requests.back(), QStringLiteral("Phone"));
    EXPECT_EQ(checked(feed), QStringList{QStringLiteral("Phone")});
}

} // namespace
