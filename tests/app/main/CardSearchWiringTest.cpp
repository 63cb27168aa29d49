// Card search from the desktop, met in the running program over the session bus: the
// Plasma launcher's runner and the GNOME Shell provider find a card of a saved document,
// and opening the found card brings the document's window up with its card list
// scrolled to the card, whether the document was closed or open behind another window.
#include "app/main/ProgramParts.h"

#include "app/editor/window/DeckCardListBody.h"
#include "app/model/Script.h"
#include "app/shell/CardSearchIndex.h"
#include "app/shell/KRunnerSearchProvider.h"
#include "app/shell/SearchProvider.h"
#include "app/shell/SpotlightIndex.h"
#include "app/shell/views/AppDelegate.h"
#include "tests/app/main/RunningProgram.h"
#include "tests/app/shell/SessionBusClient.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

class CardSearchWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(SessionBusClient::readiness());
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(program.app->appDelegate().publishOnSessionBus(QDBusConnection::sessionBus(), name));
    }
    void TearDown() override
    {
        QDBusConnection::sessionBus().unregisterService(name);
        // The windows the searches opened; the program closes its own.
        for (DocumentWindow* window : DocumentController::shared().documentWindows()) {
            window->setWindowModified(false);
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spinEvents();
    }

    // Saves a long document whose card "Kestrel roll call" lies far below the first
    // screenful, closes its window and gives the card's id.
    QString saveDocument()
    {
        QStringList texts;
        for (int i = 1; i <= 60; ++i) texts << QStringLiteral("Welcome, part %1").arg(i);
        texts.insert(50, QStringLiteral("Kestrel roll call"));
        DocumentWindow* window = program.openNewDocument(texts.join(QStringLiteral("\n\n")), true);
        if (!window) return {};
        const auto& cards = window->document()->script()->cards();
        if (cards.size() != 61) return {};
        const QString card = SpotlightIndex::cardIdentifier(cards[50]->id());
        QString error;
        EXPECT_TRUE(window->saveTo(path(), &error)) << error.toStdString();
        // The index takes the saved cards on a later turn.
        EXPECT_TRUE(spinUntil([&] { return CardSearchIndex::shared().item(card).has_value(); }));
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spinEvents();
        return card;
    }
    QString path() const { return QDir(folder.path()).filePath(QStringLiteral("Roll call.vantle")); }

    // The window of the saved document when it is the active one with the card's row in
    // view below the top of its card list.
    static DeckCardList* frontListShowing(const QString& card)
    {
        auto* window = qobject_cast<DocumentWindow*>(QApplication::activeWindow());
        if (!window || !window->isVisible()) return nullptr;
        auto* root = window->findChild<DocumentWindowRoot*>();
        DeckCardList* list = root ? root->deckEditorWindow()->cardList() : nullptr;
        if (!list) return nullptr;
        const auto row = list->body()->rowExtent(QUuid::fromString(card));
        const int top = list->scrollArea()->verticalScrollBar()->value();
        const int height = list->scrollArea()->viewport()->height();
        if (!row || top <= 0 || row->first < top || row->second > top + height) return nullptr;
        return list;
    }

    // The card the desktop's search finds for "kestrel roll", opened as the desktop opens it.
    struct Desktop {
        const char* name;
        std::function<QStringList(SessionBusClient&, const QString& service)> find;
        std::function<QDBusMessage(SessionBusClient&, const QString& service, const QString& id)> open;
    };
    static std::vector<Desktop> desktops()
    {
        return {
            {"Plasma launcher",
             [](SessionBusClient& bus, const QString& service) {
                 const QDBusMessage reply = bus.call(service, KRunnerSearchProvider::objectPath,
                                                     KRunnerSearchProvider::interfaceName, QStringLiteral("Match"),
                                                     {QStringLiteral("kestrel roll")});
                 QList<KRunnerSearchProvider::RemoteMatch> matches;
                 reply.arguments().value(0).value<QDBusArgument>() >> matches;
                 QStringList found;
                 for (const auto& match : matches) found << match.id;
                 return found;
             },
             [](SessionBusClient& bus, const QString& service, const QString& id) {
                 return bus.call(service, KRunnerSearchProvider::objectPath, KRunnerSearchProvider::interfaceName,
                                 QStringLiteral("Run"), {id, QString()});
             }},
            {"GNOME Shell",
             [](SessionBusClient& bus, const QString& service) {
                 return bus.call(service, SearchProvider::objectPath, SearchProvider::interfaceName,
                                 QStringLiteral("GetInitialResultSet"),
                                 {QStringList{QStringLiteral("kestrel"), QStringLiteral("roll")}})
                     .arguments()
                     .value(0)
                     .toStringList();
             },
             [](SessionBusClient& bus, const QString& service, const QString& id) {
                 return bus.call(service, SearchProvider::objectPath, SearchProvider::interfaceName,
                                 QStringLiteral("ActivateResult"), {id, QStringList{QStringLiteral("kestrel")}, uint(0)});
             }},
        };
    }

    // A name of this test's own, so that a running program is not disturbed.
    const QString name = QStringLiteral("oskavel.VantleKestrune.Test%1").arg(QCoreApplication::applicationPid());
    RunningProgram program;
    SessionBusClient desktop;
    QTemporaryDir folder;
};

TEST_F(CardSearchWiringTest, AFoundCardComesUpInItsDocumentsWindowScrolledToTheCard)
{
    const QString card = saveDocument();
    ASSERT_FALSE(card.isEmpty());
    for (const Desktop& search : desktops()) {
        SCOPED_TRACE(search.name);
        EXPECT_TRUE(search.find(desktop, name).contains(card));

        // The document is closed: it opens in a window of its own.
        ASSERT_TRUE(DocumentController::shared().documentWindows().isEmpty());
        EXPECT_EQ(search.open(desktop, name, card).type(), QDBusMessage::ReplyMessage);
        ASSERT_TRUE(spinUntil([&] { return frontListShowing(card) != nullptr; }));
        DeckCardList* list = frontListShowing(card);
        DocumentWindow* opened = DocumentController::shared().documentWindows().value(0);
        ASSERT_EQ(DocumentController::shared().documentWindows().size(), 1);
        EXPECT_EQ(opened->document()->lastKnownURL, QUrl::fromLocalFile(path()));

        // Open behind another window and scrolled back to the top: it comes forward and
        // scrolls down to the card again.
        list->scrollArea()->verticalScrollBar()->setValue(0);
        DocumentWindow* other = program.openNewDocument(QStringLiteral("Another script"), true);
        ASSERT_NE(other, nullptr);
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other));
        EXPECT_EQ(search.open(desktop, name, card).type(), QDBusMessage::ReplyMessage);
        ASSERT_TRUE(spinUntil([&] { return frontListShowing(card) == list; }));
        EXPECT_EQ(DocumentController::shared().documentWindows().size(), 2);

        other->close();
        opened->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spinEvents();
    }
}

} // namespace
} // namespace vantle::test
