// The menu bar of a document window as the running program builds it: the shell's
// commands with program output's submenus filled in, lists of displays, cameras, devices
// and windows in them. Every title and item a user can choose has a keyboard mnemonic of
// its own within its menu, and Save As has its usual key.
#include "tests/app/shell/views/AppFixture.h"

#include "app/output/views/OutputMenus.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/PresentMenu.h"
#include "tests/app/output/views/ProgramFeedParts.h"
#include "tests/support/MenuText.h"

#include <QFileDialog>
#include <QMap>
#include <QMenuBar>
#include <QSet>
#include <QTimer>
#include <QWidgetAction>

namespace vantle::test {
namespace {

class ListedSources final : public VideoSourcesState {
public:
    void setDemoModeCamera(const std::optional<QString>&) override {}
    std::optional<QString> demoModeCameraName() const override { return std::nullopt; }
};

// Rows whose text is data, not words of ours: named by the user's displays, cameras,
// devices and windows, so no letter of them can be promised to be free.
const QStringList kDataRows = {QStringLiteral("Display 1920 x 1080"), QStringLiteral("Desk Camera"),
                               QStringLiteral("Studio iPhone"), QStringLiteral("Keynote: Deck")};
// Plain text lines of a menu that can never be chosen: the text size, the program feed's
// headings and hint, and the View menu's notes on the camera and demo mode.
const QStringList kLabels = {QStringLiteral("Text Size 100%"), QStringLiteral("Output"), QStringLiteral("Source"),
                             QStringLiteral("Launch Vesko on iOS device to continue"),
                             QStringLiteral("No camera found: connect one to show it"),
                             QStringLiteral("Shown in the program picture: Window › Program Window")};

class AppMenuBarTest : public AppFixture {
protected:
    void SetUp() override
    {
        sources_.videoSources = {SourceSelection::captureDevice(QStringLiteral("Desk Camera"))};
        VideoSourcesState::install(&sources_);
        AppFixture::SetUp();
        // What the program installs at start-up.
        outputs_.install();
        PresentMenu::setDisplayNames([] { return std::vector<QString>{QStringLiteral("Display 1920 x 1080")}; });
        parts_.feed.devices.set({std::make_shared<NamedDevice>(QStringLiteral("Studio iPhone"))});
        ShareableWindow deck;
        deck.windowId = 7;
        deck.title = QStringLiteral("Deck");
        deck.owningApplication = ShareableWindow::Application{QStringLiteral("Keynote"), QStringLiteral("Keynote")};
        parts_.screen.allWindows.set(std::vector<ShareableWindow>{deck});
    }
    void TearDown() override
    {
        PresentMenu::setDisplayNames({});
        AppFixture::TearDown();
        VideoSourcesState::install(nullptr);
    }

    // Every item of `menu` and its submenus, each menu filled as when it opens, checked
    // for one mnemonic unique within its menu; the failures read "Menu › Item: why".
    static void walk(QMenu* menu, const QString& path, QStringList& failures, int& checked)
    {
        emit menu->aboutToShow();
        QSet<QChar> used;
        for (QAction* action : menu->actions()) {
            // A slider or other widget in a menu has no title to mark.
            if (action->isSeparator() || !action->isVisible() || qobject_cast<QWidgetAction*>(action)) continue;
            const QString shown = visibleText(action->text());
            if (action->menu()) walk(action->menu(), path + QStringLiteral(" › ") + shown, failures, checked);
            if (kDataRows.contains(shown) || (!action->isEnabled() && kLabels.contains(shown))) continue;
            ++checked;
            const QString marked = mnemonics(action->text());
            const QString where = path + QStringLiteral(" › ") + shown + QStringLiteral(": ");
            if (marked.size() != 1)
                failures << where + QString::number(marked.size()) + QStringLiteral(" mnemonics");
            else if (used.contains(marked[0]))
                failures << where + QStringLiteral("'") + marked + QStringLiteral("' is taken");
            else
                used.insert(marked[0]);
        }
    }

    ProgramFeedParts parts_;
    ListedSources sources_;
    OutputMenus outputs_{parts_.installer, parts_.feed, parts_.screen};
};

TEST_F(AppMenuBarTest, EveryTitleAndItemHasAMnemonicOfItsOwnWithinItsMenu)
{
    DocumentWindow* window = openActive(document({QStringLiteral("One")}));
    QMenuBar* bar = window->menuBar();
    QStringList failures;
    int checked = 0;
    QSet<QChar> titles;
    QStringList shownTitles;
    for (QMenu* menu : menusOf(bar)) {
        if (!menu->menuAction()->isVisible()) continue;
        const QString title = visibleText(menu->title());
        shownTitles << title;
        const QString marked = mnemonics(menu->title());
        if (marked.size() != 1 || titles.contains(marked[0])) failures << title + QStringLiteral(": title mnemonic");
        if (!marked.isEmpty()) titles.insert(marked[0]);
        walk(menu, title, failures, checked);
    }
    // The titles read as they always did, with the card's and the slides' menus after View.
    EXPECT_EQ(shownTitles,
              (QStringList{"File", "Edit", "View", "Card", "Slides", "Present", "Output", "Window", "Help"}));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_GT(checked, 60) << "the submenus were filled and walked";
    // The data rows were there, and were passed over rather than missed.
    for (const QString& row : kDataRows) EXPECT_NE(findAction(menusOf(bar), row), nullptr) << row.toStdString();
}

// One key, one command: no two of the window's commands (its menus' items, the editor's
// and the card list's keys) share a key, and none takes the Alt+letter that opens a menu
// of the menu bar. The failures read "key: item, item".
TEST_F(AppMenuBarTest, NoTwoCommandsShareAKeyAndNoneTakesAMenuTitlesMnemonic)
{
    DocumentWindow* window = openActive(document({QStringLiteral("One"), QStringLiteral("Two")}));
    QMap<QString, QStringList> holders;   // key as text -> who holds it
    QSet<const QAction*> seen;
    const auto hold = [&](QAction* action, const QString& name) {
        if (seen.contains(action)) return;
        seen.insert(action);
        // Keys of one widget only (a text field's) do not compete with the window's.
        if (action->shortcutContext() == Qt::WidgetShortcut) return;
        for (const QKeySequence& key : action->shortcuts())
            if (!key.isEmpty()) holders[key.toString(QKeySequence::PortableText)] << name;
    };
    std::function<void(QMenu*, const QString&)> walkKeys = [&](QMenu* menu, const QString& path) {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            const QString name = path + QStringLiteral(" › ") + visibleText(action->text());
            if (action->menu()) walkKeys(action->menu(), name);
            hold(action, name);
        }
    };
    for (QMenu* menu : menusOf(window->menuBar())) {
        if (!menu->menuAction()->isVisible()) continue;
        const QString title = visibleText(menu->title());
        const QString marked = mnemonics(menu->title());
        if (marked.size() == 1)
            holders[QKeySequence(QStringLiteral("Alt+") + marked.toUpper()).toString(QKeySequence::PortableText)]
                << title + QStringLiteral(" menu");
        walkKeys(menu, title);
    }
    for (QWidget* widget : window->findChildren<QWidget*>())
        for (QAction* action : widget->actions()) hold(action, visibleText(action->text()));
    for (QAction* action : window->actions()) hold(action, visibleText(action->text()));

    QStringList clashes;
    for (auto it = holders.begin(); it != holders.end(); ++it)
        if (it.value().size() > 1) clashes << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
    EXPECT_TRUE(holders.contains(QStringLiteral("Alt+F"))) << "the File menu's mnemonic was counted";
    EXPECT_TRUE(holders.contains(QStringLiteral("Ctrl+S"))) << "the menus' keys were counted";
}

TEST_F(AppMenuBarTest, SaveAsAsksWhereOnControlShiftS)
{
    DocumentWindow* window = openActive(document({QStringLiteral("One")}));
    QAction* saveAs = findAction(menusOf(window->menuBar()), QStringLiteral("Save As…"));
    ASSERT_NE(saveAs, nullptr);
    EXPECT_TRUE(saveAs->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));

    bool asked = false;
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    dismiss.start(10);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(asked) << "the save dialog asked where to save";
    EXPECT_FALSE(window->document()->lastKnownURL.has_value()) << "cancelled, nothing was saved";
}

} // namespace
} // namespace vantle::test
