/*
 * Tests the list of shareable sources and the face that replaces it once a source is chosen. The
 * fixture feeds fixed displays and windows into the capture object, and each panel builds its rows
 * from that. Choosing a row writes a name to the card through the undo manager, and the panel
 * follows the card, so undo and redo flip the face without a call to the panel. For names that
 * look like a device, the panel also offers a frame picker, whose choice is kept in the defaults
 * rather than on the card. The last test lists real displays and needs an X server.
 */
#include "app/editor/window/ScreenCapturePanel.h"

#include "app/sources/DeviceFrameCatalogue.h"
#include "app/sources/ScreenCapture.h"
#include "platform/core/Defaults.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

const WindowInfo::Application editor{QStringLiteral("Text Editor"), QStringLiteral("org.gnome.TextEditor"), 11};
const WindowInfo::Application browser{QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"), 12};

// Lists what the capture layer last reported, without asking the X server again.
class ListedCapture : public ScreenCapture {
public:
    ListedCapture() : ScreenCapture(false) {}
    // Atomic, so the count can be read in a polling loop even if a listing runs on another thread.
    std::atomic<int> listings{0};

protected:
    // Supplies no content of its own; the rows under test come from what the fixture passes to
    // accept().
    std::optional<Content> listContent(QString*) override
    {
        ++listings;
        return std::nullopt;
    }
};

// The catalogue, counting the requests for its listing.
struct CountingFrames : DeviceFrameCatalogue {
    void loadRemoteFramesIfNeeded() override
    {
        // Counted before forwarding, so a request shows up whether or not the base class goes on
        // to load anything.
        ++requests;
        DeviceFrameCatalogue::loadRemoteFramesIfNeeded();
    }
    int requests = 0;
};

QStringList rowNames(QTreeWidgetItem* section)
{
    QStringList names;
    // The null test in the loop condition turns a missing section into an empty list, so a
    // comparison fails instead of the test crashing. The names come from nameRole, which can
    // differ from the visible text: a window row holds \"Firefox: Home\" there but shows \"Home\".
    for (int i = 0; section && i < section->childCount(); ++i)
        names << section->child(i)->data(0, ScreenCapturePanel::nameRole).toString();
    return names;
}

struct ScreenCapturePanelTest : ::testing::Test {
    ScreenCapturePanelTest()
    {
        ScreenCapture::Content content;
        content.displays = {DisplayInfo{1, QRect(0, 0, 1920, 1080)}, DisplayInfo{2, QRect(1920, 0, 1280, 720)}};
        const QRect frame(0, 0, 640, 480);
        // The editor's two windows are deliberately split by the browser's, so that grouping
        // windows by application gives another order than the one reported here.
        content.windows = {WindowInfo{101, QStringLiteral("Notes"), editor, frame},
                           WindowInfo{102, QStringLiteral("Home"), browser, frame},
                           WindowInfo{103, QStringLiteral("Draft"), editor, frame}};
        capture.accept(content);
        frames.setRemoteFrames({DeviceFrame{"Apple iPhone 15 Pro", "a1b2", "https://frames.example/a", 10},
                                DeviceFrame{"Apple iPad Air", "c3d4", "https://frames.example/c", 20}});
    }
    std::unique_ptr<ScreenCapturePanel> panelFor(
        const std::shared_ptr<Card>& card,
        ScreenCapturePanel::DeviceNames deviceNames = ScreenCapturePanel::DeviceNames::iPadOrIPhone)
    {
        // The panel gets plain pointers to the fixture's members, so it must be destroyed before
        // the fixture is.
        return std::make_unique<ScreenCapturePanel>(card, &document.undo(), &capture, &frames, nullptr, deviceNames);
    }
    QTreeWidgetItem* row(ScreenCapturePanel& panel, const QString& section, const QString& name)
    {
        QTreeWidgetItem* header = panel.section(section);
        // Gives null when either the section or the row is missing.
        for (int i = 0; header && i < header->childCount(); ++i)
            if (header->child(i)->data(0, ScreenCapturePanel::nameRole).toString() == name) return header->child(i);
        return nullptr;
    }

    PanelDocument document;
    ListedCapture capture;
    CountingFrames frames;
};

} // namespace

TEST_F(ScreenCapturePanelTest, ListsDisplaysAppsAndWindowsInTheirOrder)
{
    auto panel = panelFor(document.card(0));
    ASSERT_TRUE(panel->showsList());
    QStringList sections;
    for (int i = 0; i < panel->list()->topLevelItemCount(); ++i) sections << panel->list()->topLevelItem(i)->text(0);
    EXPECT_EQ(sections, (QStringList{"Displays", "Apps", "Windows"}));   // no wired devices here
    // A display's name is made from its size alone; the second one's offset of 1920 does not
    // appear in it.
    EXPECT_EQ(rowNames(panel->section("Displays")), (QStringList{"Display 1920 x 1080", "Display 1280 x 720"}));
    EXPECT_EQ(rowNames(panel->section("Apps")), (QStringList{"Text Editor", "Firefox"}));
    // Applications come in the order of their first window; windows follow their applications.
    EXPECT_EQ(rowNames(panel->section("Windows")), (QStringList{"Text Editor: Notes", "Text Editor: Draft", "Firefox: Home"}));
    EXPECT_EQ(panel->section("Windows")->child(2)->text(0), "Home");
}

TEST_F(ScreenCapturePanelTest, OnlyTheSharedDesktopDisplayIsChecked)
{
    // The first name matches one row, which gets opacity 1.0 while the other gets 0.5. The second
    // matches neither, so both rows must be at 0.5.
    for (const QString& desktop : {QStringLiteral("Display 1280 x 720"), QStringLiteral("Display 800 x 600")}) {
        // Set before the panel is built, so this covers the state a new panel starts with, not a
        // later change.
        capture.sharedDesktopName.set(desktop);
        auto panel = panelFor(document.card(0));
        for (const QString& name : {QStringLiteral("Display 1920 x 1080"), QStringLiteral("Display 1280 x 720")}) {
            QTreeWidgetItem* item = row(*panel, "Displays", name);
            ASSERT_NE(item, nullptr);
            EXPECT_DOUBLE_EQ(item->data(0, ScreenCapturePanel::opacityRole).toDouble(), name == desktop ? 1.0 : 0.5)
                << desktop.toStdString() << " / " << name.toStdString();
        }
    }
    capture.sharedDesktopName.set(QString());
}

TEST_F(ScreenCapturePanelTest, ChoosingAndClearingFlipTheFaceWithUndo)
{
    const auto card = document.card(1);
    auto panel = panelFor(card);
    panel->choose(row(*panel, "Displays", "Display 1920 x 1080"));
    EXPECT_EQ(card->sharedSourceName.get(), QStringLiteral("Display 1920 x 1080"));
    EXPECT_FALSE(panel->showsList());
    EXPECT_EQ(panel->chosenName()->text(), "Display 1920 x 1080");
    EXPECT_TRUE(panel->framePicker()->isHidden());

    // Only the card is changed from here on; the panel has to notice by itself and bring the list
    // back.
    document.undo().undo();
    EXPECT_FALSE(card->sharedSourceName.get().has_value());
    EXPECT_TRUE(panel->showsList());
    document.undo().redo();
    EXPECT_EQ(card->sharedSourceName.get(), QStringLiteral("Display 1920 x 1080"));
    EXPECT_FALSE(panel->showsList());

    // The clear button is one more undo step, and the list it brings back asks for fresh content.
    panel->show();
    // Only growth past this count ends the wait below, so listings made before the click do not
    // satisfy it.
    const int listings = capture.listings.load();
    panel->clearButton()->click();
    EXPECT_FALSE(card->sharedSourceName.get().has_value());
    EXPECT_TRUE(panel->showsList());
    ASSERT_TRUE(spinUntil([&] { return capture.listings > listings; }));
    // One undo takes back the clearing alone; the earlier choice is a separate step and stays in
    // force.
    document.undo().undo();
    EXPECT_EQ(card->sharedSourceName.get(), QStringLiteral("Display 1920 x 1080"));

    panel->choose(panel->section("Apps"));   // a section header writes nothing
    EXPECT_EQ(card->sharedSourceName.get(), QStringLiteral("Display 1920 x 1080"));
}

TEST_F(ScreenCapturePanelTest, WindowAndAppRowsWriteTheirCaptureNames)
{
    const auto card = document.card(0);
    auto panel = panelFor(card);
    for (const QString& name : {QStringLiteral("Text Editor: Draft"), QStringLiteral("Firefox")}) {
        // Window rows are named \"application: title\", so a colon tells the two kinds apart:
        // \"Text Editor: Draft\" is looked up under Windows, \"Firefox\" under Apps.
        const QString section = name.contains(':') ? "Windows" : "Apps";
        // Emptied on each pass, so a name left by the previous pass cannot satisfy the check.
        card->sharedSourceName = std::nullopt;
        panel->choose(row(*panel, section, name));
        EXPECT_EQ(card->sharedSourceName.get(), name);
    }
}

// The popover's panel takes "iPad" or "iPhone" for a device, the inspector's "iPad" or
// "Phone"; both in exactly those letters.
TEST_F(ScreenCapturePanelTest, DeviceSourcesGetTheFramePicker)
{
    using Names = ScreenCapturePanel::DeviceNames;
    struct Case {
        const char* name;
        bool popover, inspector;
    };
    // The word may stand anywhere in the name, even in a window title such as \"Safari: iPhone
    // review\". \"Work Phone\" contains \"Phone\" but not \"iPhone\", so it counts for the
    // inspector only, whereas \"iPhone von Mia\" contains both.
    const Case cases[] = {
        {"iPhone von Mia", true, true}, {"My iPad", true, true},   {"Safari: iPhone review", true, true},
        {"Phone", false, true},         {"Work Phone", false, true}, {"iphone", false, false},
        {"phone", false, false},        {"IPAD", false, false},    {"Display 1920 x 1080", false, false},
    };
    for (const Case& c : cases)
        for (const auto& [names, device] : {std::pair{Names::iPadOrIPhone, c.popover}, std::pair{Names::iPadOrPhone, c.inspector}}) {
            SCOPED_TRACE(::testing::Message() << c.name << (names == Names::iPadOrPhone ? " (inspector)" : " (popover)"));
            EXPECT_EQ(ScreenCapturePanel::namesDevice(QString::fromUtf8(c.name), names), device);
            const auto card = std::make_shared<Card>(QStringLiteral("Shared"));
            card->sharedSourceName = QString::fromUtf8(c.name);
            // The catalogue is shared by all 18 panels built here (9 names, 2 rules), so each pass
            // compares against the count just before its own panel.
            const int requests = frames.requests;
            auto panel = panelFor(card, names);
            EXPECT_EQ(!panel->framePicker()->isHidden(), device);
            // Only a frame to choose asks for the listing.
            EXPECT_EQ(frames.requests > requests, device);
        }
}

TEST_F(ScreenCapturePanelTest, FrameChoiceIsStoredPerSourceName)
{
    // The name becomes part of a defaults key, so its apostrophe, spaces and slash have to survive
    // storing and reading back.
    const QString phone = QStringLiteral("Mia's iPhone / work");
    const QString tablet = QStringLiteral("Studio iPad");
    // Defaults can outlive a test; a choice left from an earlier run would give the picker a
    // selection and break the check for index -1.
    Defaults::standard().remove(ScreenCapturePanel::frameKeyPrefix + phone);
    Defaults::standard().remove(ScreenCapturePanel::frameKeyPrefix + tablet);
    const auto card = std::make_shared<Card>(QStringLiteral("Phone"));
    card->sharedSourceName = phone;
    {
        // This panel is gone before the next one is built, so the reopened picker cannot take its
        // selection from the old widget.
        auto panel = panelFor(card);
        QComboBox* picker = panel->framePicker();
        ASSERT_EQ(picker->count(), 2);
        EXPECT_EQ(picker->itemText(0), "iPhone 15 Pro");   // "Apple " left out
        EXPECT_EQ(picker->currentIndex(), -1);
        picker->setCurrentIndex(1);
        // QComboBox emits activated() only when a user picks an entry, not from setCurrentIndex(),
        // so the test sends it by hand. Index 1 is the iPad Air, whose hash c3d4 is what gets
        // stored.
        emit picker->activated(1);
    }
    EXPECT_EQ(Defaults::standard().stringValue(ScreenCapturePanel::frameKeyPrefix + phone), "c3d4");
    EXPECT_FALSE(Defaults::standard().contains(ScreenCapturePanel::frameKeyPrefix + tablet));
    EXPECT_EQ(frames.frame(phone)->sha, "c3d4");
    EXPECT_FALSE(document.undo().canUndo());   // frame choices are not undoable

    auto reopened = panelFor(card);
    EXPECT_EQ(reopened->framePicker()->currentText(), "iPad Air");
}

TEST(ScreenCapturePanelOnTheDisplay, ListsTheDisplaysTheXServerReports)
{
    VANTLE_SKIP_IF_MISSING(missingDisplay());
    PanelDocument document;
    ScreenCapture capture(false);
    // Built before the refresh, so its rows can only match if the panel follows the capture's
    // later report. It also works without a frame catalogue.
    ScreenCapturePanel panel(document.card(0), &document.undo(), &capture, nullptr);
    bool listed = false;
    capture.refresh([&] { listed = true; });
    ASSERT_TRUE(spinUntil([&] { return listed; }, 10000));
    ASSERT_TRUE(capture.displays.get().has_value());
    QStringList expected;
    // The expected names are taken from the capture itself, so the test holds for whatever
    // displays the machine has.
    for (const DisplayInfo& display : *capture.displays.get()) expected << display.captureName();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(rowNames(panel.section("Displays")), expected);
    EXPECT_TRUE(expected.first().startsWith(QStringLiteral("Display ")));
}
