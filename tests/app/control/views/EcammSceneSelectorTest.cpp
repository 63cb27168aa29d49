#include "app/control/views/EcammSceneSelector.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/EcammClient.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Ecamm Live's remote service with a scene A and a scene B holding B1 and B2.
LoopbackHttpPeer::Response ecammLive(const LoopbackHttpPeer::Request& request)
{
    if (request.path == QLatin1String("/getSceneList"))
        return LoopbackHttpPeer::Response::json(R"({"items":[
            {"title":"A","UUID":"UA","Locked":false,"AutoGroupTimeInterval":0,"SceneSoundVolume":1,"SceneSoundStop":false,
             "AutoGroup":false,"AutoGroupRandom":false},
            {"title":"B","UUID":"UB","Locked":false,"AutoGroupTimeInterval":0,"SceneSoundVolume":1,"SceneSoundStop":false,
             "AutoGroup":false,"AutoGroupRandom":false,"Children":[
                {"title":"B1","UUID":"UB1","Locked":false,"AutoGroupTimeInterval":0,"SceneSoundVolume":1,
                 "SceneSoundStop":false,"AutoGroup":false,"AutoGroupRandom":false},
                {"title":"B2","UUID":"UB2","Locked":false,"AutoGroupTimeInterval":0,"SceneSoundVolume":1,
                 "SceneSoundStop":false,"AutoGroup":false,"AutoGroupRandom":false}]}]})");
    return LoopbackHttpPeer::Response::json("{}");
}

QStringList titles(const QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions()) out << (action->menu() ? QStringLiteral("[") + action->text() + u']' : action->text());
    return out;
}

QAction* entry(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title && !action->menu()) return action;
        if (action->menu())
            if (QAction* inner = entry(*action->menu(), title)) return inner;
    }
    return nullptr;
}

class EcammSceneSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        client.scenes = {};
        client.connectionBecameReady(peer.url());
        ASSERT_TRUE(spinUntil([&] { return !client.scenes->empty() && client.requestsInFlight() == 0; }));
    }
    void TearDown() override { client.scenes = {}; }

    std::vector<LoopbackHttpPeer::Request> setSceneRequests() const
    {
        std::vector<LoopbackHttpPeer::Request> found;
        for (const auto& request : peer.requests())
            if (request.path == QLatin1String("/setScene")) found.push_back(request);
        return found;
    }

    LoopbackHttpPeer peer{ecammLive};
    EcammClient& client = EcammClient::shared();
    std::shared_ptr<Card> card = std::make_shared<Card>(QStringLiteral("Opening"));
    std::shared_ptr<Card> other = std::make_shared<Card>(QStringLiteral("Later"));
    std::shared_ptr<TarquelleDoc> document = std::make_shared<TarquelleDoc>(
        std::make_shared<Script>(Script::CardList{card, other}), TarquelleDoc::defaultConfiguration());
};

TEST_F(EcammSceneSelectorTest, NestedScenesAreSubmenusAndTheChoiceIsMarkedAndStored)
{
    EcammSceneSelector selector(client, document, card, false);
    EXPECT_FALSE(selector.isHidden());
    EXPECT_EQ(selector.text(), QStringLiteral(" "));
    emit selector.menu()->aboutToShow();
    EXPECT_EQ(titles(*selector.menu()), (QStringList{" ", "A", "[B]"}));
    QMenu* b = selector.menu()->actions()[2]->menu();
    EXPECT_EQ(titles(*b), (QStringList{"B1", "B2"}));

    entry(*selector.menu(), QStringLiteral("B2"))->trigger();
    EXPECT_EQ(card->ecammSceneUUID.get(), QStringLiteral("UB2"));
    EXPECT_EQ(card->ecammSceneTitle.get(), QStringLiteral("B2"));
    EXPECT_EQ(selector.text(), QStringLiteral("B2"));
    EXPECT_TRUE(selector.icon().isNull());

    emit selector.menu()->aboutToShow();
    for (const char* title : {"A", "B1", "B2"}) {
        SCOPED_TRACE(title);
        QAction* shown = entry(*selector.menu(), QString::fromLatin1(title));
        const bool chosen = QLatin1String(title) == QLatin1String("B2");
        EXPECT_EQ(shown->isChecked(), chosen);
        EXPECT_EQ(shown->font().bold(), chosen);
    }
    // Not the live card: nothing is applied until it goes live.
    spinEvents();
    EXPECT_TRUE(setSceneRequests().empty());
}

TEST_F(EcammSceneSelectorTest, AStoredSceneEcammNoLongerListsShowsAWarningAndTheStoredTitle)
{
    card->ecammSceneUUID = QStringLiteral("gone");
    card->ecammSceneTitle = QStringLiteral("Old scene");
    EcammSceneSelector selector(client, document, card, false);
    EXPECT_EQ(selector.text(), QStringLiteral("Old scene"));
    EXPECT_FALSE(selector.icon().isNull());
    emit selector.menu()->aboutToShow();
    for (const char* title : {"A", "B1", "B2"}) EXPECT_FALSE(entry(*selector.menu(), QString::fromLatin1(title))->isChecked());

    // The blank entry clears both fields and applies nothing.
    selector.menu()->actions()[0]->trigger();
    EXPECT_FALSE(card->ecammSceneUUID->has_value());
    EXPECT_FALSE(card->ecammSceneTitle->has_value());
    EXPECT_EQ(selector.text(), QStringLiteral(" "));
    spinEvents();
    EXPECT_TRUE(setSceneRequests().empty());

    client.scenes = {};
    EXPECT_TRUE(selector.isHidden());
}

TEST_F(EcammSceneSelectorTest, ChoosingForTheLiveCardSwitchesEcammLiveAtOnce)
{
    document->script()->currentCardId = card->id();
    EcammSceneSelector selector(client, document, card, true);
    emit selector.menu()->aboutToShow();
    entry(*selector.menu(), QStringLiteral("A"))->trigger();
    ASSERT_TRUE(spinUntil([&] { return setSceneRequests().size() == 1 && client.requestsInFlight() == 0; }));
    EXPECT_EQ(setSceneRequests()[0].query, QStringLiteral("id=UA"));
}

} // namespace
} // namespace vantle::test
