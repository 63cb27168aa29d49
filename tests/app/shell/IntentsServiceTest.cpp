// The presentation's remote controls on the session bus, called over the bus from a
// connection of their own.
#include "app/shell/IntentsService.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "tests/app/shell/SessionBusClient.h"

#include <QDBusError>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Publishes the service on this process's session bus connection and calls it through a second
// one, so a call crosses the bus as an outside caller's would. Presentation::shared() outlives a
// test, so SetUp puts a known state into it and TearDown takes that state out again.
class IntentsServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(SessionBusClient::readiness());
        ASSERT_TRUE(intents.publish(QDBusConnection::sessionBus()));
        // The unique name of the publishing connection is the destination of the calls, so the
        // client needs no well-known bus name.
        service = QDBusConnection::sessionBus().baseService();

        Script::CardList cards;
        for (const char* text : {"One", "Two", "Three"}) cards.push_back(std::make_shared<Card>(QString::fromUtf8(text)));
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        // The time stands still at 20:00 and work handed over for later is dropped, so no delayed
        // callback runs in the middle of a test.
        Presentation::shared().setClock(
            {[] { return QDateTime(QDate(2024, 5, 1), QTime(20, 0)); }, [](int, std::function<void()>) {}});
        // With no live document, the first intent has to begin on the document registered next.
        Presentation::shared().latestDoc = nullptr;
        Presentation::shared().registerDocument(document);
    }

    void TearDown() override
    {
        // SetUp can return before the document is made, for instance when publishing fails, and
        // then there is nothing to undo.
        if (!document) return;
        Presentation::shared().finish();
        spinEvents();
        Presentation::shared().latestDoc = nullptr;
        Presentation::shared().setClock(Presentation::systemClock());
    }

    // Calls the intent over the bus; its work runs on a later turn of the main thread.
    QDBusMessage intent(const char* method)
    {
        const QDBusMessage reply =
            client.call(service, IntentsService::objectPath, IntentsService::interfaceName, QString::fromLatin1(method));
        // Without this turn the caller would check the card as it was before the call.
        spinEvents();
        return reply;
    }

    std::optional<QUuid> currentCard() const { return document->script()->currentCardId.get(); }
    QUuid card(int index) const { return document->script()->cards()[size_t(index)]->id(); }

    IntentsService intents;
    SessionBusClient client;
    QString service;
    std::shared_ptr<TarquelleDoc> document;
};

TEST_F(IntentsServiceTest, EachIntentDrivesThePresentationLikeItsURLCommand)
{
    EXPECT_EQ(intent("NextCard").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(currentCard(), card(0));   // started, since nothing was live
    EXPECT_TRUE(Presentation::shared().startTime().has_value());
    intent("NextCard");
    intent("NextCard");
    EXPECT_EQ(currentCard(), card(2));
    intent("PreviousCard");
    EXPECT_EQ(currentCard(), card(1));

    // Finishing drops both the current card and the start time, so the Start below begins at card
    // 0 and not at card 1, where the presentation stood.
    intent("Finish");
    EXPECT_EQ(currentCard(), std::nullopt);
    EXPECT_FALSE(Presentation::shared().startTime().has_value());

    intent("Start");
    EXPECT_EQ(currentCard(), card(0));
    EXPECT_TRUE(Presentation::shared().startTime().has_value());
}

TEST_F(IntentsServiceTest, EveryIntentAnswersWithResponseCodeZeroWhatEverThePresentationDoes)
{
    // Nothing is presented: finishing and going back change nothing, and still answer 0.
    for (const char* method : {"Finish", "PreviousCard", "NextCard", "Start", "Finish"}) {
        SCOPED_TRACE(method);
        const QDBusMessage reply = intent(method);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.signature(), QStringLiteral("i"));
        EXPECT_EQ(reply.arguments(), QVariantList{0});
    }
    // The closing Finish leaves no card current, although NextCard had started the presentation.
    EXPECT_EQ(currentCard(), std::nullopt);
}

TEST_F(IntentsServiceTest, TheBusSeesExactlyTheFourIntents)
{
    const QString xml = client.introspect(service, IntentsService::objectPath);
    const QString opening = QStringLiteral("<interface name=\"oskavel.VantleKestrune.Intents\">");
    const qsizetype from = xml.indexOf(opening);
    ASSERT_GE(from, 0) << xml.toStdString();
    // Introspection also lists standard D-Bus interfaces; cutting out this one keeps their methods
    // out of the count of four.
    const QString interface = xml.mid(from, xml.indexOf(QStringLiteral("</interface>"), from) - from);
    // The closing quote is part of the search, so a longer name beginning with Start would not
    // pass for Start.
    for (const char* method : {"NextCard", "PreviousCard", "Start", "Finish"})
        EXPECT_TRUE(interface.contains(QStringLiteral("<method name=\"%1\"").arg(QLatin1String(method)))) << method;
    EXPECT_EQ(interface.count(QStringLiteral("<method ")), 4) << interface.toStdString();

    const QDBusMessage unknown = intent("Jump");
    EXPECT_EQ(unknown.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(currentCard(), std::nullopt);
}

} // namespace
} // namespace vantle::test
