/*
 * Runs actions on nodes by passing explicit times to advanceActions, so no test waits on a real
 * clock, then checks how a Scene finds, clones and orders its nodes. An action gets its start time
 * from runAction, and later times are measured from that. The scene test builds one tree and keeps
 * changing it, so its later checks depend on the earlier steps.
 */
#include "app/render/SceneNode.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

// Compares by distance, since interpolated positions can carry float rounding that an exact
// comparison would reject.
bool near(QVector3D a, QVector3D b) { return (a - b).length() < 1e-4f; }

} // namespace

TEST(SceneAction, GroupsRunTogetherAndSequencesInTurn)
{
    auto node = SceneNode::make("n");
    node->opacity = 1;
    // From 10.0 the fade out runs to 10.3, the group takes no time, and the fade in runs from 10.3
    // to 10.6.
    node->runAction(SceneAction::sequence({SceneAction::fadeOut(0.3),
                                           SceneAction::group({SceneAction::scaleTo(0.25f, 0),
                                                               SceneAction::moveTo({2, 0, 0}, 0)}),
                                           SceneAction::fadeIn(0.3)}),
                    10.0);
    EXPECT_FLOAT_EQ(node->opacity, 1);
    node->advanceActions(10.15);
    EXPECT_NEAR(node->opacity, 0.5, 1e-4);
    EXPECT_TRUE(near(node->position, {0, 0, 0}));   // the jump waits for the fade
    // Exactly on the boundary one advance has to end the fade and also apply both zero-length
    // actions, while the fade in is still at its start.
    node->advanceActions(10.3);
    EXPECT_NEAR(node->opacity, 0, 1e-4);
    EXPECT_TRUE(near(node->position, {2, 0, 0}));
    EXPECT_TRUE(near(node->scale, {0.25f, 0.25f, 0.25f}));
    node->advanceActions(10.45);
    EXPECT_NEAR(node->opacity, 0.5, 1e-4);
    EXPECT_TRUE(node->hasActions());
    // False means no action is left to run; 11 is past the end at 10.6.
    EXPECT_FALSE(node->advanceActions(11));
    EXPECT_FLOAT_EQ(node->opacity, 1);
    EXPECT_FALSE(node->hasActions());
}

TEST(SceneAction, ALateAdvanceFinishesEverythingAndRunsEachBlockOnce)
{
    auto node = SceneNode::make("n");
    int blocks = 0;
    node->runAction(SceneAction::sequence({SceneAction::moveTo({1, 1, 0}, 0.2),
                                           SceneAction::run([&](SceneNode&) { ++blocks; }),
                                           SceneAction::fadeOut(0.2)}),
                    0);
    // The sequence lasts 0.4 in all, so this single call must carry every step to its end value
    // and not skip the block in between.
    EXPECT_FALSE(node->advanceActions(5));   // one frame long after the end
    EXPECT_EQ(blocks, 1);
    EXPECT_TRUE(near(node->position, {1, 1, 0}));
    EXPECT_FLOAT_EQ(node->opacity, 0);
    node->advanceActions(6);
    EXPECT_EQ(blocks, 1);
}

TEST(SceneAction, EaseInEaseOutIsSlowAtTheEndsAndStartsFromWhereTheNodeIs)
{
    auto node = SceneNode::make("n");
    node->position = {1, 0, 0};
    node->runAction(SceneAction::moveTo({3, 0, 0}, 1).withTiming(SceneTimingMode::EaseInEaseOut), 0);
    node->advanceActions(0.1);
    // A linear move from 1 to 3 would be at 1.2 after a tenth of the time, so anything less shows
    // the slow start.
    EXPECT_LT(node->position.x(), 1.2f);
    node->advanceActions(0.5);
    // Halfway the curve has covered half the way: 1 + 0.5 * 2 = 2. Starting from 0 instead of the
    // node's own position would give 1.5.
    EXPECT_NEAR(node->position.x(), 2, 1e-4);
}

TEST(SceneNode, KeyedActionsReplaceAndRemovingStopsThem)
{
    auto node = SceneNode::make("n");
    node->runAction(SceneAction::fadeOut(1), 0, "fade");
    // The same key replaces the fade to 0, so the opacity ends at 0.5.
    node->runAction(SceneAction::fadeOpacityTo(0.5f, 1), 0, "fade");
    node->advanceActions(1);
    EXPECT_FLOAT_EQ(node->opacity, 0.5f);
    node->runAction(SceneAction::moveTo({5, 0, 0}, 1), 1);
    node->removeAllActions();
    // Had the move survived, it would end at this time with x at 5.
    node->advanceActions(2);
    EXPECT_TRUE(near(node->position, {0, 0, 0}));
}

TEST(Scene, FindsNodesClonesTemplatesAndListsWhatIsVisibleFarToNear)
{
    Scene scene;
    auto camera = SceneNode::make("pov-camera");
    camera->camera = SceneCamera{};
    camera->position = {0, 0, 10};
    scene.root()->addChild(camera);
    auto group = SceneNode::make("shrinkable-layers");
    scene.root()->addChild(group);
    auto plane = SceneNode::make("template-plane");
    plane->geometry = std::make_shared<SceneGeometry>(SceneGeometry{PlaneShape{16, 9}, {}, {}});
    plane->material = std::make_shared<SceneMaterial>();
    group->addChild(plane);

    EXPECT_EQ(scene.root()->childNamed("template-plane"), plane);
    // The plane is a grandchild of the root, so a search limited to direct children misses it.
    EXPECT_FALSE(scene.root()->childNamed("template-plane", false));
    EXPECT_EQ(scene.pointOfView(), camera);

    // This local hides the near() helper for the rest of the test. Passing true gives the clone a
    // material of its own; the plain clone below shares it.
    auto near = plane->clone(true);
    near->name = "near";
    near->position = {0, 0, 1};
    group->addChild(near);
    EXPECT_NE(near->material, plane->material);
    auto shared = plane->clone();
    EXPECT_EQ(shared->material, plane->material);

    // The camera is at z 10, so `plane` at 0 is 10 away and `near` at 1 is 9 away: the farther one
    // comes first. `shared` was never added to the tree, and nodes without geometry are not
    // listed.
    auto list = scene.drawList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].node, plane.get());
    EXPECT_EQ(list[1].node, near.get());

    group->opacity = 0.5f;
    near->hidden = true;
    list = scene.drawList();
    ASSERT_EQ(list.size(), 1u);
    // The plane's own opacity was not touched; the 0.5 comes down from the group.
    EXPECT_FLOAT_EQ(list[0].opacity, 0.5f);
    EXPECT_TRUE(near->isHiddenInTree());

    near->hidden = false;
    near->renderingOrder = -1;   // an earlier order draws first even when nearer
    list = scene.drawList();
    EXPECT_EQ(list[0].node, near.get());
}
