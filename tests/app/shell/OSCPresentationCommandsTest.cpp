// What the OSC server's commands do to the shared presentation: start afresh on the same
// document, the next card, and a card by its number.
#include "app/shell/OSCPresentationCommands.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Runs the commands directly, without a server or network, against the shared presentation. That
// object outlives a test, so SetUp registers a fresh script of four cards and TearDown clears what
// would reach the next test.
class OSCPresentationCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Script::CardList cards;
        // The last text is made to be cut inside an emoji: the family is one visible character but
        // 8 UTF-16 units, so a limit of 40 characters ends at unit 47, and a cut at unit 40 would
        // split it.
        for (const QString& text : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                    QString(39, u'x') + QStringLiteral("👩‍👩‍👧 and more")})
            cards.push_back(std::make_shared<Card>(text));
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        // A fixed time and a scheduler that drops its work keep delayed callbacks out of the
        // tests.
        Presentation::shared().setClock(
            {[] { return QDateTime(QDate(2024, 5, 1), QTime(20, 0)); }, [](int, std::function<void()>) {}});
        Presentation::shared().latestDoc = nullptr;
        Presentation::shared().registerDocument(document);
    }
    void TearDown() override
    {
        Presentation::shared().finish();
        spinEvents();
        Presentation::shared().latestDoc = nullptr;
        // Registering a document sets this, and a start with nothing live falls back on it, so a
        // leftover would hand this test's document to the next one.
        Presentation::shared().latestRegisteredDoc = nullptr;
        Presentation::shared().setClock(Presentation::systemClock());
    }

    std::optional<QUuid> current() const { return document->script()->currentCardId.get(); }
    QUuid card(int index) const { return document->script()->cards()[size_t(index)]->id(); }
    // The effects are checked after a turn of the event loop, so that work the command queued has
    // been done.
    void run(const std::function<void()>& command)
    {
        command();
        spinEvents();
    }

    OSCCommandHandler::Commands commands = OSCPresentationCommands::make();
    std::shared_ptr<TarquelleDoc> document;
};

TEST_F(OSCPresentationCommandsTest, ACardNumberInTheScriptIsShownAndNamedOnce)
{
    // With nothing live, the next command starts the presentation at the first card.
    run(commands.next);
    ASSERT_EQ(current(), card(0));

    struct Case {
        int number;
        std::optional<int> expected;   // the current card afterwards
        QStringList lines;             // the "Show card" lines printed
        bool selected;                 // whether the script was told to change its card
    };
    const QString fourth = QString(39, u'x') + QStringLiteral("👩‍👩‍👧");   // 40 characters: the family is one
    // The cases build on each other, since the card one leaves is where the next begins. Numbers
    // count from 1 and expected indexes from 0, so 3 gives index 2; 0, -2 and 5 lie outside 1 to 4
    // and leave that card in place.
    const Case cases[] = {
        {3, 2, {"Show card #3 Three"}, true},
        {3, 2, {"Show card #3 Three"}, false},   // already current: named, nothing else
        {0, 2, {}, false},
        {-2, 2, {}, false},
        {5, 2, {}, false},
        {4, 3, {"Show card #4 " + fourth}, true},
        {1, 0, {"Show card #1 One"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A new capture and a new counter for each case, so that lines and changes of earlier
        // cases are not counted again.
        LogCapture log;
        int changes = 0;
        QObject watch;
        document->script()->currentCardId.sink(&watch, [&](const std::optional<QUuid>&) { ++changes; });
        run([&] { commands.showCard(c.number); });
        EXPECT_EQ(current(), card(*c.expected));
        EXPECT_EQ(log.lines().filter(QStringLiteral("Show card")), c.lines);
        EXPECT_EQ(changes, c.selected ? 1 : 0);
    }
}

TEST_F(OSCPresentationCommandsTest, WithoutADocumentNoCardIsShown)
{
    // SetUp left no live document either, so the command finds no script to look the number up in.
    Presentation::shared().latestRegisteredDoc = nullptr;
    LogCapture log;
    run([&] { commands.showCard(1); });
    EXPECT_EQ(current(), std::nullopt);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Show card")).isEmpty());
}

TEST_F(OSCPresentationCommandsTest, StartStopsWhatRunsAndBeginsAgainOnTheSameDocument)
{
    // A different registered document must not take over a running presentation.
    auto other = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{std::make_shared<Card>(QStringLiteral("Other"))}),
                                                TarquelleDoc::defaultConfiguration());
    // The first call starts at index 0, and the other two step to index 2, so a restart at index 0
    // can be told from doing nothing.
    run(commands.next);
    run(commands.next);
    run(commands.next);
    ASSERT_EQ(current(), card(2));
    Presentation::shared().registerDocument(other);

    // The live document goes before the one registered last: the restart returns to its first
    // card, and the other script gets no current card.
    run(commands.start);
    EXPECT_EQ(Presentation::shared().latestDoc.get(), document);
    EXPECT_EQ(current(), card(0));
    EXPECT_EQ(other->script()->currentCardId.get(), std::nullopt);
    EXPECT_TRUE(Presentation::shared().startTime().has_value());

    // Nothing live: it starts on the registered document.
    Presentation::shared().finish();
    spinEvents();
    // Without a live document, the same command has only the registered one to start on.
    Presentation::shared().latestDoc = nullptr;
    run(commands.start);
    EXPECT_EQ(Presentation::shared().latestDoc.get(), other);
    EXPECT_EQ(other->script()->currentCardId.get(), other->script()->cards()[0]->id());
}

} // namespace
} // namespace vantle::test
