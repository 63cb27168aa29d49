// The recently opened scripts: the mirror of the document controller's list and the
// landing window's list drawn from it.
#include "app/shell/views/RecentScripts.h"
#include "app/shell/views/RecentScriptsList.h"
#include "tests/app/shell/views/AppFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/MenuText.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Only the URL matters to the list tests; no file has to exist at this path.
QUrl script(const QString& name) { return QUrl::fromLocalFile(QStringLiteral("/scripts/") + name); }

// Both the document controller's list and its mirror are shared by the process, so each test
// starts by emptying them.
class RecentScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DocumentController::shared().clearRecentDocuments();
        // Clearing the controller does not by itself empty the mirror. It takes a refresh and a
        // turn of the event loop, and the ASSERT stops a test that would start with old entries.
        RecentScripts::shared().refresh();
        spinEvents();
        ASSERT_TRUE(RecentScripts::shared().latestURLs.get().isEmpty());
    }

    // Reads the titles from the labels the rows really show, found by object name, rather than
    // from the URLs behind them.
    static QStringList titles(const RecentScriptsList& list)
    {
        QStringList shown;
        for (QWidget* row : list.rows())
            shown.append(row->findChild<QLabel*>(QStringLiteral("RecentScriptTitle"))->text());
        return shown;
    }
};

TEST_F(RecentScriptsTest, RefreshPublishesOnlyChangesAndAlwaysInALaterTurn)
{
    RecentScripts& recent = RecentScripts::shared();
    QObject context;
    QList<QList<QUrl>> published;
    // Keeps each published list in order, so repeated publications of the same value can be
    // counted as well.
    recent.latestURLs.sink(&context, [&](const QList<QUrl>& urls) { published.append(urls); });

    recent.refresh();   // nothing changed
    spinEvents();
    EXPECT_TRUE(published.isEmpty());

    DocumentController::shared().noteNewRecentDocumentURL(script("a.vantle"));
    recent.refresh();
    EXPECT_TRUE(recent.latestURLs.get().isEmpty());   // not yet
    // The assignment waits in the event loop, so it only shows once events have been processed.
    spinEvents();
    EXPECT_EQ(recent.latestURLs.get(), QList<QUrl>{script("a.vantle")});

    // Two refreshes after a change both assign, each the list as it is when it runs.
    DocumentController::shared().noteNewRecentDocumentURL(script("b.vantle"));
    // Whether anything changed is decided when refresh() is called: both calls still see the
    // mirror holding only a, so both queue an assignment. The list itself is read when the
    // assignment runs, which is why c, noted after both calls, appears in both. With the first
    // publication of a that makes three.
    recent.refresh();
    recent.refresh();
    DocumentController::shared().noteNewRecentDocumentURL(script("c.vantle"));
    spinEvents();
    const QList<QUrl> newest{script("c.vantle"), script("b.vantle"), script("a.vantle")};
    ASSERT_EQ(published.size(), 3);
    EXPECT_EQ(published[1], newest);
    EXPECT_EQ(published[2], newest);
}

TEST_F(RecentScriptsTest, ListShowsARowPerScriptAndTheHintFollowsTheDocumentList)
{
    RecentScriptsList empty(RecentScripts::shared());
    EXPECT_TRUE(empty.rows().isEmpty());
    // isVisibleTo asks whether the hint would show along with its parent, which works for a list
    // that is never put on screen.
    EXPECT_TRUE(empty.emptyHint()->isVisibleTo(&empty));
    EXPECT_EQ(empty.emptyHint()->text(), QStringLiteral("Recent scripts will appear here"));
    EXPECT_TRUE(empty.emptyHint()->font().italic());
    EXPECT_EQ(empty.findChild<QLabel*>(QStringLiteral("RecentScriptsHeader"))->text(), QStringLiteral("Recent Scripts"));

    // Before the next refresh the rows are still missing, but the hint is gone already.
    DocumentController::shared().noteNewRecentDocumentURL(script("Talk.vantle"));
    DocumentController::shared().noteNewRecentDocumentURL(script("Talk.v2.vantle"));
    // Rows and hint have different sources: the rows come from the mirror, still empty here, and
    // the hint from the controller's list, which already has two entries.
    RecentScriptsList list(RecentScripts::shared());
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_FALSE(list.emptyHint()->isVisibleTo(&list));

    RecentScripts::shared().refresh();
    spinEvents();
    // The existing list redraws itself when the mirror changes, newest script first.
    EXPECT_EQ(titles(list), (QStringList{"Talk.v2", "Talk"}));
    for (QWidget* row : list.rows()) {
        ASSERT_EQ(row->actions().size(), 1);
        EXPECT_EQ(visibleText(row->actions().first()->text()), QStringLiteral("Show in Finder..."));
    }
}

TEST_F(RecentScriptsTest, TitleDropsOnlyTheLastExtension)
{
    // "Talk.v2.vantle" keeps its inner dot as part of the name, and a name without any dot stays
    // whole.
    const std::pair<const char*, const char*> cases[] = {
        {"Talk.vantle", "Talk"},
        {"Talk.v2.vantle", "Talk.v2"},
        {"My Script.tarquelle", "My Script"},
        {"plain", "plain"},
    };
    for (const auto& [file, title] : cases)
        EXPECT_EQ(RecentScriptsList::title(script(QString::fromUtf8(file))), QString::fromUtf8(title)) << file;
}

class RecentScriptsOpenTest : public AppFixture {};

TEST_F(RecentScriptsOpenTest, ARowOpensItsScriptAndAMissingOneOpensNothing)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Opened.vantle"));
    document({"One card"})->write(path);
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("Gone.vantle"));
    // The list puts the newest first, so noting the missing file before the real one makes it row
    // 1 and the real one row 0.
    DocumentController::shared().noteNewRecentDocumentURL(QUrl::fromLocalFile(missing));
    DocumentController::shared().noteNewRecentDocumentURL(QUrl::fromLocalFile(path));
    RecentScripts::shared().refresh();
    spinEvents();
    RecentScriptsList list(RecentScripts::shared());
    // The clicks below go by index, so a wrong number of rows has to end the test here.
    ASSERT_EQ(list.rows().size(), 2);
    // Has to exist before the click, as the failure is looked for among the lines it captures.
    LogCapture log;

    qobject_cast<QPushButton*>(list.rows()[1])->click();   // the missing one
    EXPECT_EQ(DocumentController::shared().windowFor(missing), nullptr);
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                            [&](const QString& line) { return line.startsWith(QStringLiteral("Could not open ")); }));

    // Clicked after the failed one, which shows that a script that cannot be opened does not keep
    // the next from opening.
    qobject_cast<QPushButton*>(list.rows()[0])->click();
    EXPECT_NE(DocumentController::shared().windowFor(path), nullptr);
}

} // namespace
} // namespace vantle::test
