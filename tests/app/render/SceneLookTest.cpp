/*
 * Builds a small scene, takes a SceneLook of it, changes the scene and expects a second look to
 * match the first or not. A look keeps what it saw when it was taken, so `before` can be compared
 * after the scene has moved on. One test covers scenes that must still match, including one whose
 * action has ended, and another runs a table of changes that must each break the match. The last
 * covers a live texture, whose look must not match even with nothing changed.
 */
#include "app/render/SceneLook.h"

#include "app/render/LookupTable.h"
#include "platform/gpu/Texture2D.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantle;

namespace {

// A point of view and two planes under a group, one showing a frame, one a line of text.
struct LookScene {
    Scene scene;
    std::shared_ptr<SceneNode> group = SceneNode::make(QStringLiteral("group"));
    std::shared_ptr<SceneNode> plane = SceneNode::make(QStringLiteral("plane"));
    std::shared_ptr<SceneNode> text = SceneNode::make(QStringLiteral("text"));
    std::shared_ptr<SceneNode> eye = SceneNode::make(QStringLiteral("eye"));

    // Both planes hang under `group`, so a change to the group alone has to reach the look through
    // its children. The group itself starts without geometry or material.
    LookScene()
    {
        eye->camera = SceneCamera{};
        eye->position = {0, 0, 2};
        scene.root()->addChild(eye);
        scene.setPointOfView(eye);
        scene.root()->addChild(group);
        plane->geometry = std::make_shared<SceneGeometry>();
        plane->geometry->shape = PlaneShape{1.6f, 0.9f};
        plane->material = std::make_shared<SceneMaterial>();
        plane->material->setContents(PixelBuffer::create({PixelFormat::BGRA, 16, 9}));
        group->addChild(plane);
        text->geometry = std::make_shared<SceneGeometry>();
        text->geometry->shape = TextShape{QStringLiteral("12:00"), QFont(), Qt::white, 0.1f};
        group->addChild(text);
    }
};

} // namespace

TEST(SceneLook, AnUntouchedSceneLooksAsBefore)
{
    LookScene s;
    const SceneLook before = SceneLook::of(s.scene);
    EXPECT_FALSE(before.isLive());
    EXPECT_TRUE(SceneLook::of(s.scene).sameAs(before));
    // An action that has run out leaves its node where it ended: nothing moves any more.
    s.plane->runAction(SceneAction::fadeIn(0.1), 10.0);
    // The fade started at 10.0 and lasts 0.1, so it is over by 10.1 and 11.0 is well past its end.
    s.scene.advance(11.0);
    EXPECT_TRUE(SceneLook::of(s.scene).sameAs(before));
}

TEST(SceneLook, EveryChangeThatDrawsDifferentlyChangesTheLook)
{
    // Each change takes the scene as an argument, so it can run on a scene built after the table.
    // The new frame has the same format and size as the old one, so a look that compared only
    // those would miss it.
    const struct Case {
        const char* name;
        std::function<void(LookScene&)> change;
    } cases[] = {
        {"a plane moves", [](LookScene& s) { s.plane->position.setX(0.25f); }},
        {"its parent turns", [](LookScene& s) { s.group->rotation = QQuaternion::fromEulerAngles(0, 10, 0); }},
        {"a parent fades", [](LookScene& s) { s.group->opacity = 0.5f; }},
        {"a plane hides", [](LookScene& s) { s.text->hidden = true; }},
        {"a plane is added", [](LookScene& s) { s.group->addChild(s.plane->clone(true)); }},
        {"the order changes", [](LookScene& s) { s.plane->renderingOrder = -1; s.text->renderingOrder = 1; }},
        {"a new frame", [](LookScene& s) { s.plane->material->setContents(PixelBuffer::create({PixelFormat::BGRA, 16, 9})); }},
        {"the contents transform", [](LookScene& s) { s.plane->material->contentsTransform.tx = 0.5; }},
        {"a lookup table", [](LookScene& s) {
             SceneFilter grade;
             // Edge 2 means 2 * 2 * 2 entries of 4 bytes, so 32 bytes in all.
             grade.lookupTable = std::make_shared<const LookupTable>(LookupTable::fromStored(QByteArray(2 * 2 * 2 * 4, '\0'), 2));
             s.plane->material->filters.push_back(grade);
         }},
        {"a glow over the group", [](LookScene& s) {
             // The group has no material until now, so one must be made before a filter can be
             // added.
             s.group->material = std::make_shared<SceneMaterial>();
             SceneFilter glow;
             glow.kind = SceneFilter::Kind::Bloom;
             glow.radius = 8;
             s.group->material->filters.push_back(glow);
         }},
        {"the plane's size", [](LookScene& s) { std::get<PlaneShape>(s.plane->geometry->shape).width = 1; }},
        {"a shader value", [](LookScene& s) { s.plane->geometry->shaderValues[QStringLiteral("timeOffset")] = 3.0f; }},
        {"a shader modifier", [](LookScene& s) { s.plane->geometry->shaderModifiers.insert(ShaderModifier::CircleMask); }},
        {"the text", [](LookScene& s) { std::get<TextShape>(s.text->geometry->shape).text = QStringLiteral("12:01"); }},
        {"the text's colour", [](LookScene& s) { std::get<TextShape>(s.text->geometry->shape).color = Qt::red; }},
        {"the background", [](LookScene& s) { s.scene.background()->setContents(QColor(Qt::blue)); }},
        {"the eye moves", [](LookScene& s) { s.eye->position.setZ(3); }},
        {"the eye's field of view", [](LookScene& s) { s.eye->camera->fieldOfView = 30; }},
        {"a fade running", [](LookScene& s) {
             s.plane->runAction(SceneAction::fadeOut(1.0), 10.0);
             // Halfway through the one-second fade the action is still running, unlike the
             // finished fade in the test above.
             s.scene.advance(10.5);
         }},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps changes from piling up: with a shared one, the text
        // hidden by an early case would still be hidden when later cases change its wording and
        // colour.
        LookScene s;
        const SceneLook before = SceneLook::of(s.scene);
        c.change(s);
        EXPECT_FALSE(SceneLook::of(s.scene).sameAs(before)) << c.name;
    }
}

TEST(SceneLook, APlaneOverALiveTextureNeverLooksAsBefore)
{
    LookScene s;
    // The pointer is null: its type alone makes the look live, so the test needs no real texture.
    s.plane->material->setContents(std::shared_ptr<Texture2D>());
    const SceneLook look = SceneLook::of(s.scene);
    EXPECT_TRUE(look.isLive());
    EXPECT_FALSE(SceneLook::of(s.scene).sameAs(look));
}
