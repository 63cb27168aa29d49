/*
 * Maps two amounts onto the scales, positions, rotations and opacities of nodes found once in the
 * constructor. The animate calls just fill a slot with start time, range and callback; advance(),
 * called for each frame, runs both slots through step() and hands the values to the setters, which
 * move the nodes. The pictures for the capture plane and the teleprompter are set apart from this,
 * at any amount.
 */
#include "app/render/DemoScene.h"

#include "platform/core/Log.h"

#include <cmath>

namespace vantle {

namespace {

constexpr float quarterTurn = 1.5707963f;    // one float step below π/2
constexpr float iPadRestingRoll = -3.1415925f;
constexpr float iPadRollRange = 2.2864511f;   // to −0.8551414 at amount 1

float degrees(float radians) { return radians * 180.0f / 3.14159265358979f; }

std::shared_ptr<SceneNode> require(const SceneNode& parent, const char* name)
{
    auto node = parent.childNamed(QString::fromLatin1(name), false);
    // qFatal ends the process, so callers get a node that is not null.
    if (!node)
        qFatal("Program scene has no node \"%s\"", name);
    return node;
}

} // namespace

DemoScene::DemoScene(Scene& scene, std::shared_ptr<SceneNode> shrinkableLayers)
    : shrinkableLayers_(std::move(shrinkableLayers))
{
    const SceneNode& root = *scene.root();
    captureLeft_ = require(root, "ui-capture-left");
    teleprompter_ = require(root, "teleprompter");
    iPadMirror_ = require(root, "ipad-mirror");
    screen_ = require(*iPadMirror_, "screen");
    // showWindowFrame() takes the capture plane's shape with std::get and relies on this check
    // that the first child is a plane.
    if (captureLeft_->children().empty() || !captureLeft_->children().front()->geometry
        || !captureLeft_->children().front()->geometry->isPlane() || !teleprompter_->geometry || !screen_->geometry)
        qFatal("Program scene's demo nodes lack their planes");
    capturePlane_ = captureLeft_->children().front();
    for (const auto& plane : {capturePlane_, screen_}) {
        if (!plane->material)
            plane->material = std::make_shared<SceneMaterial>();
        plane->material->setContents(QColor(Qt::transparent));
    }
}

float DemoScene::easeInOutCubic(float t)
{
    // Written as a negated range because comparisons with NaN are false, so NaN ends up here as
    // well.
    if (!(t >= 0 && t <= 1)) {
        logLine(QStringLiteral("Input should be between 0 and 1"));
        return 0;
    }
    if (t < 0.5f)
        return 4 * t * t * t;
    const float u = 1 - t;
    return 1 - 4 * u * u * u;
}

void DemoScene::setDemoModeAmount(float t)
{
    demoModeAmount_ = t;
    // The scale runs from 1 to 0.6, so 0.5 gives 0.8. This setter moves the layers in x and z and
    // setIPadAmount() in y, so neither undoes the other. The capture node turns from 90 degrees,
    // edge on, to 0.
    const float s = 1 + (0.6f - 1) * t;
    shrinkableLayers_->scale = {s, s, s};
    shrinkableLayers_->position.setZ(0.35f * t);
    shrinkableLayers_->position.setX(0.003f * t);
    captureLeft_->rotation = QQuaternion::fromEulerAngles(0, degrees(quarterTurn - quarterTurn * t), 0);
    captureLeft_->position.setX(0.002f * t);
    captureLeft_->opacity = t;
    teleprompter_->opacity = 0;
}

void DemoScene::setIPadAmount(float i)
{
    iPadAmount_ = i;
    shrinkableLayers_->position.setY(0.25f * i);
    iPadMirror_->opacity = i;
    // The roll goes from about -180 degrees at 0 to about -49 at 1.
    iPadMirror_->rotation = QQuaternion::fromEulerAngles(0, 0, degrees(iPadRollRange * i + iPadRestingRoll));
}

void DemoScene::animateDemoModeAmount(float target, double now, std::function<void()> done)
{
    // Starting from the present amount keeps a change of target midway from jumping. The animation
    // it replaces is dropped without running its `done`.
    demoAnimation_ = Animation{now, demoModeAmount_, target, std::move(done)};
}

void DemoScene::animateIPadAmount(float target, double now, std::function<void()> done)
{
    iPadAnimation_ = Animation{now, iPadAmount_, target, std::move(done)};
}

std::optional<float> DemoScene::step(std::optional<Animation>& animation, double now)
{
    if (!animation)
        return std::nullopt;
    // The eased fraction is taken of twice the elapsed time: the animation's 0.5 s map onto
    // the easing's 0...1.
    const double elapsed = std::max(0.0, now - animation->start);
    // The cap at 1 keeps late frames within the easing's range. After 0.125 s the easing gets 0.25
    // and gives 0.0625, so a move from 0 to 1 stands at 0.0625.
    const float p = easeInOutCubic(float(std::min(1.0, 2 * elapsed)));
    const float value = animation->target > animation->from ? animation->from + (animation->target - animation->from) * p
                                                            : animation->from - (animation->from - animation->target) * p;
    if (elapsed >= animationDuration) {
        // The callback is moved out and the slot cleared before the call, so that an animation
        // `done` starts in the same slot is not wiped.
        auto done = std::move(animation->done);
        animation.reset();
        if (done)
            done();
        return value;
    }
    return value;
}

bool DemoScene::advance(double now)
{
    if (auto t = step(demoAnimation_, now))
        setDemoModeAmount(*t);
    if (auto i = step(iPadAnimation_, now))
        setIPadAmount(*i);
    // Read after both steps, so an animation that a callback has just started counts as running.
    return demoAnimation_ || iPadAnimation_;
}

void DemoScene::showWindowFrame(const QImage& frame)
{
    if (frame.isNull())
        return;
    auto& plane = std::get<PlaneShape>(capturePlane_->geometry->shape);
    plane.height = plane.width * float(frame.height()) / float(std::max(1, frame.width()));
    capturePlane_->material->setContents(frame);
}

void DemoScene::showTeleprompterImage(const QImage& image)
{
    if (image.isNull())
        teleprompter_->material->setContents(SceneMaterial::None{});
    else
        teleprompter_->material->setContents(image);
}

QSize DemoScene::teleprompterImageSize() const
{
    const auto* plane = std::get_if<PlaneShape>(&teleprompter_->geometry->shape);
    // Without a plane of positive width there is no aspect to follow, and the division below would
    // fail; a plane of 2 by 1 gives 800 x 400.
    if (!plane || plane->width <= 0)
        return {800, 450};
    return {800, int(800 * plane->height / plane->width)};
}

} // namespace vantle
