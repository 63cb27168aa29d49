// Desktop search over saved cards, asked over the session bus the way the shell asks:
// initial and narrowed result sets, the results' names and pictures, and activation.
#include "app/shell/SearchProvider.h"

#include "app/shell/CardSearchIndex.h"
#include "app/shell/DesktopCardSearch.h"
#include "app/shell/NotificationCenter.h"
#include "tests/app/shell/views/SavedCardsFixture.h"

#include <QDBusArgument>

namespace vantle::test {
namespace {

// Saves a three-card document, then calls the published search provider over the bus and compares
// its replies with the identifiers of those cards. The inherited fixture publishes the provider
// over the shared card index, and saveDocument() waits until the last card is indexed, so each
// test calls it before asking anything. Replies are unpacked from D-Bus types here, while
// activation is also checked inside the process through its open windows and notifications.
class SearchProviderTest : public PublishedProviderFixture<SearchProvider> {
protected:
    QStringList results(const char* method, const QVariantList& arguments)
    {
        // A failed call is recorded with EXPECT because ASSERT cannot be used in a function that
        // returns a value; the test then goes on with whatever the reply holds.
        const QDBusMessage reply = ask(method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toStringList();
    }

};

TEST_F(SearchProviderTest, SearchesFindSavedCardsAndNarrowDown)
{
    saveDocument();
    EXPECT_EQ(results("GetInitialResultSet", {QStringList{QStringLiteral("kestrel")}}), (QStringList{id(0), id(2)}));
    // Matching ignores case: "AGENDA" finds the card with "Tonight's agenda".
    EXPECT_EQ(results("GetInitialResultSet", {QStringList{QStringLiteral("AGENDA")}}), QStringList{id(1)});
    // Every term has to match the same card. "kestrel" alone finds two, but no card has "penguin",
    // so the result is empty.
    EXPECT_EQ(results("GetInitialResultSet", {QStringList{QStringLiteral("kestrel"), QStringLiteral("penguin")}}),
              QStringList{});
    EXPECT_EQ(results("GetSubsearchResultSet",
                      {QStringList{id(0), id(2)}, QStringList{QStringLiteral("kestrel"), QStringLiteral("fans")}}),
              QStringList{id(2)});

    // The terms come from another program: together longer than the bound, they find nothing.
    const auto repeated = [](int times) {
        QStringList terms;
        for (int i = 0; i < times; ++i) terms << QStringLiteral("kestrel");
        return terms;
    };
    // "kestrel" has 7 letters, so 36 terms make 252 and 37 make 259, one on each side of the
    // bound. The bound counts the terms' own letters: with spaces between them, 36 terms would
    // already reach 287.
    ASSERT_EQ(repeated(36).join(QString()).size(), 252);
    ASSERT_GT(repeated(37).join(QString()).size(), DesktopCardSearch::maximumQueryLength);
    EXPECT_EQ(results("GetInitialResultSet", {repeated(36)}), (QStringList{id(0), id(2)}));
    EXPECT_EQ(results("GetInitialResultSet", {repeated(37)}), QStringList{});
    EXPECT_EQ(results("GetSubsearchResultSet", {QStringList{id(0), id(2)}, repeated(37)}), QStringList{});
}

TEST_F(SearchProviderTest, ResultsCarryTheirNameDescriptionAndPicture)
{
    saveDocument();
    // The unknown identifier is left out of the reply, and the others keep the order asked for:
    // card 1, then card 0.
    const QDBusMessage reply = ask("GetResultMetas", {QStringList{id(1), QStringLiteral("unknown"), id(0)}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.signature(), QStringLiteral("aa{sv}"));

    QList<QVariantMap> metas;
    // A nested D-Bus type arrives as a QDBusArgument and has to be streamed out into the list of
    // maps.
    reply.arguments().value(0).value<QDBusArgument>() >> metas;
    ASSERT_EQ(metas.size(), 2);
    EXPECT_EQ(metas[0].value(QStringLiteral("id")).toString(), id(1));
    EXPECT_EQ(metas[0].value(QStringLiteral("name")).toString(), QStringLiteral("Agenda"));
    EXPECT_EQ(metas[0].value(QStringLiteral("description")).toString(), QStringLiteral("Tonight's agenda"));
    EXPECT_EQ(metas[1].value(QStringLiteral("name")).toString(), QStringLiteral("Good evening, kestrel watchers"));
    // Card 0 has no slide, so its text serves as the name and there is neither a description nor a
    // picture.
    EXPECT_FALSE(metas[1].contains(QStringLiteral("description")));
    EXPECT_FALSE(metas[1].contains(QStringLiteral("icon-data")));

    // (iiibiiay): width, height, row stride, alpha, bits per sample, channels, pixels.
    const QDBusArgument icon = metas[0].value(QStringLiteral("icon-data")).value<QDBusArgument>();
    EXPECT_EQ(icon.currentSignature(), QStringLiteral("(iiibiiay)"));
    int width = 0, height = 0, rowstride = 0, bitsPerSample = 0, channels = 0;
    bool hasAlpha = false;
    QByteArray pixels;
    // The fields can be read just once and in the order of the signature, between opening and
    // closing the structure.
    icon.beginStructure();
    icon >> width >> height >> rowstride >> hasAlpha >> bitsPerSample >> channels >> pixels;
    icon.endStructure();
    // The 400 x 200 picture comes back at half size with its proportions kept. At 4 bytes a pixel,
    // a row of 200 takes 800 bytes without padding, and 100 rows take 80000.
    EXPECT_EQ(QSize(width, height), QSize(200, 100));
    EXPECT_EQ(rowstride, 800);
    EXPECT_EQ(bitsPerSample, 8);
    EXPECT_EQ(channels, 4);
    ASSERT_EQ(pixels.size(), rowstride * height);
    EXPECT_EQ(quint8(pixels[0]), 10);
    EXPECT_EQ(quint8(pixels[1]), 120);
    EXPECT_EQ(quint8(pixels[2]), 200);
}

TEST_F(SearchProviderTest, ActivatingAResultOpensTheCardsDocumentWithoutPresentingIt)
{
    saveDocument();
    QObject listener;
    QStringList scrolledTo;
    NotificationCenter::defaultCenter().observe(QStringLiteral("scrollToCard"), &listener,
                                                [&](const QVariant& object) { scrolledTo.append(object.toString()); });
    // The window used for saving is closed, so a window found later was opened by the activation.
    ASSERT_TRUE(DocumentController::shared().documentWindows().isEmpty());

    // The last argument is a uint because its type becomes part of the call's D-Bus signature; a
    // plain int would be sent as another type.
    const QDBusMessage reply = ask("ActivateResult", {id(2), QStringList{QStringLiteral("kestrel")}, uint(0)});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(spinUntil([] { return !DocumentController::shared().documentWindows().isEmpty(); }));
    const auto opened = DocumentController::shared().documentWindows()[0]->document();
    EXPECT_EQ(opened->lastKnownURL, QUrl::fromLocalFile(documentPath()));
    EXPECT_EQ(scrolledTo, QStringList{id(2)});
    // Pending events run first, so that a presentation started in a later turn would be noticed
    // too.
    spinEvents();
    EXPECT_EQ(opened->script()->currentCardId.get(), std::nullopt);

    // Continuing the search in the application opens nothing more.
    EXPECT_EQ(ask("LaunchSearch", {QStringList{QStringLiteral("kestrel")}, uint(0)}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(DocumentController::shared().documentWindows().size(), 1);
}

} // namespace
} // namespace vantle::test
