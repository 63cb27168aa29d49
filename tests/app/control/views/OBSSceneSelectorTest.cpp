#include "app/control/OBSWebSocketClient.h"
#include "app/control/views/CardSceneMenus.h"
#include "app/control/views/OBSSceneSelector.h"
#include "app/model/Card.h"
#include "app/model/Script.h"

#include <QComboBox>
#include <QMenu>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

using Entry = OBSSceneSelector::Entry;

TEST(OBSSceneSelectorTest, EntriesListOBSsScenesAndKeepAStoredNameOBSNoLongerHas)
{
    const std::vector<OBSScene> ab{{1, "A"}, {0, "B"}};
    struct Case {
        const char* name;
        std::vector<OBSScene> scenes;
        std::optional<QString> stored;
        std::vector<Entry> entries;
    };
    const Case cases[] = {
        {"no scenes yet, even with a stored name", {}, QStringLiteral("A"), {}},
        {"stored name listed", ab, QStringLiteral("A"), {{"A", false, true}, {"B", false, false}}},
        {"stored name gone", ab, QStringLiteral("C"), {{"A", false, false}, {"B", false, false}, {"C", true, true}}},
        {"names compare exactly", ab, QStringLiteral("a"), {{"A", false, false}, {"B", false, false}, {"a", true, true}}},
        {"nothing stored", ab, std::nullopt, {{"A", false, false}, {"B", false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OBSSceneSelector::entries(c.scenes, c.stored), c.entries);
    }
}

class OBSSceneSelectorWidgetTest : public ::testing::Test {
protected:
    OBSWebSocketClient client{{}, nullptr, false};
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<Card> card = std::make_shared<Card>(QStringLiteral("Hello"));
};

TEST_F(OBSSceneSelectorWidgetTest, ChoosingWritesTheNameAndARenameInOBSLeavesTheOldNameMarked)
{
    card->obsSceneName = QStringLiteral("A");
    OBSSceneSelector selector(&client, script, card);
    EXPECT_TRUE(selector.isHidden());   // nothing received yet

    client.scenes = {{1, "A"}, {0, "B"}};
    EXPECT_FALSE(selector.isHidden());
    QComboBox* picker = selector.picker();
    EXPECT_EQ(picker->accessibleName(), QStringLiteral("OBS"));
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->currentText(), QStringLiteral("A"));

    emit picker->activated(1);
    EXPECT_EQ(card->obsSceneName.get(), QStringLiteral("B"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("B"));

    // OBS renames B to D: the card keeps B, shown last with the warning sign.
    client.scenes = {{1, "A"}, {0, "D"}};
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(2), QStringLiteral("B"));
    EXPECT_FALSE(picker->itemIcon(2).isNull());
    EXPECT_TRUE(picker->itemIcon(1).isNull());
    EXPECT_EQ(picker->currentIndex(), 2);
    EXPECT_EQ(card->obsSceneName.get(), QStringLiteral("B"));
}

TEST_F(OBSSceneSelectorWidgetTest, TheCardMenuOffersTheScenesOfTheInstalledClientForItsCard)
{
    OBSClient::install(&client);
    QMenu cardMenu;
    std::shared_ptr<Card> target;
    new CardSceneMenus(&cardMenu, [&] { return target; }, [] { return std::shared_ptr<TarquelleDoc>(); });
    QMenu* obs = nullptr;
    for (QAction* action : cardMenu.actions())
        if (action->menu() && action->text() == CardSceneMenus::obsTitle) obs = action->menu();
    ASSERT_NE(obs, nullptr);

    emit cardMenu.aboutToShow();
    EXPECT_FALSE(obs->isEnabled());   // no card, no scenes
    target = card;
    client.scenes = {{1, "A"}, {0, "Q&A"}};
    emit cardMenu.aboutToShow();
    EXPECT_TRUE(obs->isEnabled());

    emit obs->aboutToShow();
    ASSERT_EQ(obs->actions().size(), 2);
    // A name shows as it is, not as a shortcut letter, and is stored as it is.
    EXPECT_EQ(obs->actions()[1]->text(), QStringLiteral("Q&&A"));
    obs->actions()[1]->trigger();
    EXPECT_EQ(card->obsSceneName.get(), QStringLiteral("Q&A"));
    emit obs->aboutToShow();
    EXPECT_TRUE(obs->actions()[1]->isChecked());
    EXPECT_FALSE(obs->actions()[0]->isChecked());
    OBSClient::install(nullptr);
}

} // namespace
} // namespace vantle::test
