/*
 * Puts real X windows on the display and checks which of them WindowList::current reports, and how
 * WindowListChange tells two such lists apart. The windows are made through the fixture's own
 * connection, and requests have to be synced before listing, or the list may be taken before the
 * server has handled them. The client list property on the root window is shared by the whole
 * display, so the fixture removes it after each test.
 */
#include "platform/capture/WindowList.h"
#include "platform/capture/WindowListChange.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/Prerequisites.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vantle;
using vantle::test::TestXConnection;
using vantle::test::TestXWindow;

namespace {

class WindowListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture's connection has already been tried by now, so a missing display has to be
        // ruled out first to count as a skip and not as a failure.
        VANTLE_SKIP_IF_MISSING(test::missingDisplay());
        ASSERT_TRUE(x.ok()) << "the X server on DISPLAY does not answer";
    }
    void TearDown() override
    {
        // The property belongs to the root window, not to a test window. Left behind, it would
        // make later tests follow a stale list instead of the root's children.
        if (x.ok()) xcb_delete_property(x.get(), x.root(), x.atom("_NET_CLIENT_LIST"));
        if (x.ok()) x.sync();
    }

    // The pointer leads into the given vector, so the caller must keep that list in a variable for
    // as long as it uses the result.
    static const WindowInfo* find(const std::vector<WindowInfo>& windows, uint32_t id)
    {
        auto it = std::find_if(windows.begin(), windows.end(), [id](const WindowInfo& w) { return w.windowId == id; });
        return it == windows.end() ? nullptr : &*it;
    }
    std::vector<WindowInfo> list()
    {
        QString error;
        auto windows = WindowList::current(&error);
        EXPECT_TRUE(windows) << error.toStdString();
        // A failed listing is recorded above and goes on as an empty list, so later lookups find
        // nothing.
        return windows.value_or(std::vector<WindowInfo>{});
    }

    TestXConnection x;
};

TEST_F(WindowListTest, ListsTitledRootChildrenWithTheirApplicationWhenNoManagerKeepsAList)
{
    TestXWindow window(x, 100, 120, 300, 200, 0xff0000, "Quarterly Figures");
    const auto windows = list();
    const WindowInfo* found = find(windows, window.id());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->title, QStringLiteral("Quarterly Figures"));
    // The frame equals the requested geometry because the window has no border and no manager
    // moves or decorates it.
    EXPECT_EQ(found->frame, QRect(100, 120, 300, 200));
    ASSERT_TRUE(found->owningApplication);
    EXPECT_EQ(found->owningApplication->name, QStringLiteral("VantleTest"));   // WM_CLASS class
    EXPECT_EQ(found->owningApplication->bundleIdentifier, QStringLiteral("VantleTest"));
    EXPECT_EQ(found->owningApplication->processId, getpid());
}

TEST_F(WindowListTest, UntitledUnmappedAndDockWindowsAreNotListed)
{
    TestXWindow untitled(x, 0, 0, 100, 100, 0x00ff00, "");
    // TestXWindow sets the title property even for an empty string, so it is deleted here to get a
    // window with no title at all. The last window below keeps its empty title and is listed.
    xcb_delete_property(x.get(), untitled.id(), x.atom("_NET_WM_NAME"));
    TestXWindow unmapped(x, 0, 0, 100, 100, 0x00ff00, "Hidden");
    xcb_unmap_window(x.get(), unmapped.id());
    TestXWindow dock(x, 0, 0, 100, 100, 0x00ff00, "Panel");
    const xcb_atom_t dockType = x.atom("_NET_WM_WINDOW_TYPE_DOCK");
    x.setProperty(dock.id(), x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dockType);
    TestXWindow empty(x, 0, 0, 100, 100, 0x00ff00, "");   // titled, though empty: listed
    // The delete and unmap above were sent straight through xcb without waiting for the server.
    x.sync();
    const auto windows = list();
    EXPECT_EQ(find(windows, untitled.id()), nullptr);
    EXPECT_EQ(find(windows, unmapped.id()), nullptr);
    EXPECT_EQ(find(windows, dock.id()), nullptr);
    ASSERT_NE(find(windows, empty.id()), nullptr);
    EXPECT_EQ(find(windows, empty.id())->title, QString(""));
}

TEST_F(WindowListTest, FollowsTheManagersClientListWhenThereIsOne)
{
    TestXWindow listed(x, 10, 10, 200, 200, 0x0000ff, "Listed");
    // Mapped and titled, so it would be listed if the root's children were read; only its absence
    // from the property keeps it out.
    TestXWindow notListed(x, 10, 10, 200, 200, 0x0000ff, "Not in the list");
    const xcb_window_t clients[] = {listed.id()};
    x.setProperty(x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, 1, clients);
    x.sync();
    const auto windows = list();
    EXPECT_NE(find(windows, listed.id()), nullptr);
    EXPECT_EQ(find(windows, notListed.id()), nullptr);
}

TEST_F(WindowListTest, ChangesAreToldByIdAndTitleNotByCount)
{
    auto first = std::make_unique<TestXWindow>(x, 0, 0, 200, 200, 0x123456, "First");
    TestXWindow renamed(x, 0, 0, 200, 200, 0x123456, "Draft");
    const auto before = list();
    // Kept before the window is destroyed, since the removed entry is looked up by this id
    // afterwards.
    const uint32_t firstId = first->id();
    first.reset();                                     // one closes ...
    TestXWindow opened(x, 0, 0, 200, 200, 0x123456, "Opened");   // ... and one opens: same count
    renamed.rename("Final");
    const auto after = list();
    // Equal sizes are the point of the test: a comparison by count would see no change, though one
    // window was added, one removed and one renamed.
    ASSERT_EQ(before.size(), after.size());

    const WindowListChange change = WindowListChange::between(before, after);
    ASSERT_EQ(change.added.size(), 1u);
    EXPECT_EQ(change.added[0].windowId, opened.id());
    ASSERT_EQ(change.removed.size(), 1u);
    EXPECT_EQ(change.removed[0].windowId, firstId);
    ASSERT_EQ(change.renamed.size(), 1u);
    EXPECT_EQ(change.renamed[0].windowId, renamed.id());
    EXPECT_EQ(change.renamed[0].title, QStringLiteral("Final"));
    EXPECT_TRUE(WindowListChange::between(after, after).isEmpty());
}

} // namespace
