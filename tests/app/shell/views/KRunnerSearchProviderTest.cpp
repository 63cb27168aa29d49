// Card search for the Plasma launcher, asked over the session bus the way the launcher
// asks: matches for a typed query with their text, icon and relevance, the runner's
// actions, and running a match.
#include "app/shell/KRunnerSearchProvider.h"

#include "app/shell/CardSearchIndex.h"
#include "app/shell/DesktopCardSearch.h"
#include "app/shell/NotificationCenter.h"
#include "tests/app/shell/views/SavedCardsFixture.h"

#include <QDBusArgument>

namespace vantle::test {
namespace {

using RemoteMatch = KRunnerSearchProvider::RemoteMatch;

class KRunnerSearchProviderTest : public PublishedProviderFixture<KRunnerSearchProvider> {
protected:
    QList<RemoteMatch> match(const QString& query)
    {
        const QDBusMessage reply = ask("Match", {query});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.signature(), QStringLiteral("a(sssida{sv})"));
        QList<RemoteMatch> matches;
        reply.arguments().value(0).value<QDBusArgument>() >> matches;
        // The index keeps the cards of documents earlier tests in this process saved.
        const QStringList ours{id(0), id(1), id(2)};
        matches.removeIf([&](const RemoteMatch& match) { return !ours.contains(match.id); });
        return matches;
    }
    static QStringList ids(const QList<RemoteMatch>& matches)
    {
        QStringList found;
        for (const RemoteMatch& match : matches) found << match.id;
        return found;
    }

};

TEST_F(KRunnerSearchProviderTest, AQueryMatchesTheSavedCardsHoldingEveryWord)
{
    saveDocument();
    const QString longest = QStringLiteral("kestrel") + QString(DesktopCardSearch::maximumQueryLength - 7, u' ');
    const struct {
        QString query;
        QStringList found;
    } cases[] = {
        {QStringLiteral("kestrel"), {id(0), id(2)}},
        {QStringLiteral("AGENDA"), {id(1)}},
        {QStringLiteral("  kestrel\t fans "), {id(2)}},
        {QStringLiteral("kestrel penguin"), {}},
        {QStringLiteral("   "), {}},
        {QString(), {}},
        // The query comes from another program: one character over the bound finds nothing.
        {longest, {id(0), id(2)}},
        {longest + u' ', {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(match(c.query)), c.found) << c.query.size() << " " << c.query.toStdString();
}

TEST_F(KRunnerSearchProviderTest, AMatchCarriesTheCardsTitleDescriptionPictureAndRelevance)
{
    saveDocument();
    const QList<RemoteMatch> greeting = match(QStringLiteral("kestrel watchers"));
    ASSERT_EQ(greeting.size(), 1);
    EXPECT_EQ(greeting[0].text, QStringLiteral("Good evening, kestrel watchers"));
    EXPECT_EQ(greeting[0].iconName, QStringLiteral("oskavel.VantleKestrune"));
    EXPECT_EQ(greeting[0].type, KRunnerSearchProvider::possibleMatch);
    EXPECT_EQ(greeting[0].relevance, 1.0);
    EXPECT_TRUE(greeting[0].properties.isEmpty());

    // Found by the title, and by the card's text only.
    for (const auto& [query, relevance] : {std::pair{QStringLiteral("agenda"), 1.0}, {QStringLiteral("tonight's"), 0.5}}) {
        const QList<RemoteMatch> agenda = match(query);
        ASSERT_EQ(agenda.size(), 1) << query.toStdString();
        EXPECT_EQ(agenda[0].id, id(1));
        EXPECT_EQ(agenda[0].text, QStringLiteral("Agenda"));
        EXPECT_EQ(agenda[0].relevance, relevance) << query.toStdString();
        EXPECT_EQ(agenda[0].properties.value(QStringLiteral("subtext")).toString(), QStringLiteral("Tonight's agenda"));

        // (iiibiiay): width, height, row stride, alpha, bits per sample, channels, pixels.
        const QDBusArgument icon = agenda[0].properties.value(QStringLiteral("icon-data")).value<QDBusArgument>();
        ASSERT_EQ(icon.currentSignature(), QStringLiteral("(iiibiiay)"));
        int width = 0, height = 0, rowstride = 0, bitsPerSample = 0, channels = 0;
        bool hasAlpha = false;
        QByteArray pixels;
        icon.beginStructure();
        icon >> width >> height >> rowstride >> hasAlpha >> bitsPerSample >> channels >> pixels;
        icon.endStructure();
        EXPECT_EQ(QSize(width, height), QSize(200, 100));
        EXPECT_EQ(channels, 4);
        ASSERT_EQ(pixels.size(), rowstride * height);
        EXPECT_EQ(QColor(quint8(pixels[0]), quint8(pixels[1]), quint8(pixels[2])), QColor(10, 120, 200));
    }

    // No actions besides running a match.
    const QDBusMessage actions = ask("Actions");
    ASSERT_EQ(actions.type(), QDBusMessage::ReplyMessage) << actions.errorMessage().toStdString();
    EXPECT_EQ(actions.signature(), QStringLiteral("a(sss)"));
    QList<KRunnerSearchProvider::RemoteAction> offered;
    actions.arguments().value(0).value<QDBusArgument>() >> offered;
    EXPECT_TRUE(offered.isEmpty());
}

TEST_F(KRunnerSearchProviderTest, RunningAMatchOpensTheCardsDocumentAndNothingElseOpensAnything)
{
    saveDocument();
    QObject listener;
    QStringList scrolledTo, errors;
    NotificationCenter::defaultCenter().observe(QStringLiteral("scrollToCard"), &listener,
                                                [&](const QVariant& object) { scrolledTo.append(object.toString()); });
    NotificationCenter::defaultCenter().observe(QStringLiteral("deepLinkingError"), &listener,
                                                [&](const QVariant& object) { errors.append(object.toString()); });
    ASSERT_TRUE(DocumentController::shared().documentWindows().isEmpty());

    // What the index does not hold, and actions the runner never offered, are ignored:
    // a match id is only ever looked up, never taken for a path or a link.
    const QString rejected[][2] = {
        {QStringLiteral("unknown"), QString()},
        {documentPath(), QString()},
        {QStringLiteral("vantle://card/") + id(0), QString()},
        {id(0) + QString(DesktopCardSearch::maximumQueryLength, u'x'), QString()},
        {id(0), QStringLiteral("open")},
    };
    for (const auto& [matchId, actionId] : rejected) {
        const QDBusMessage reply = ask("Run", {matchId, actionId});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Running the match the launcher was given opens the card's document; the calls
    // before it have had their turns by then.
    const QDBusMessage reply = ask("Run", {id(2), QString()});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(spinUntil([&] { return !scrolledTo.isEmpty(); }));
    ASSERT_EQ(DocumentController::shared().documentWindows().size(), 1);
    const auto opened = DocumentController::shared().documentWindows()[0]->document();
    EXPECT_EQ(opened->lastKnownURL, QUrl::fromLocalFile(documentPath()));
    EXPECT_EQ(scrolledTo, QStringList{id(2)});
    EXPECT_EQ(errors, QStringList{});
    spinEvents();
    EXPECT_EQ(opened->script()->currentCardId.get(), std::nullopt);
}

} // namespace
} // namespace vantle::test
