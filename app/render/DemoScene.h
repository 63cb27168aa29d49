// Demo mode's part of the program scene: the program layers shrink back into the scene,
// a capture of the document window swings in from the left, and a model tablet (which a
// wired tablet's screen would feed) turns into view. Two amounts drive it, 0 (normal
// picture) to 1 (full demo layout); each change of an amount is a 0.5 s eased animation
// that the scene's frames advance.
//
// Works on nodes of the program scene; confined to the render queue with it.
#pragma once

#include "app/render/SceneNode.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class DemoScene {
public:
    static constexpr double animationDuration = 0.5;

    // Looks up "ui-capture-left", "teleprompter", "ipad-mirror" and its "screen" under
    // the scene's root; a scene without them stops the process.
    DemoScene(Scene& scene, std::shared_ptr<SceneNode> shrinkableLayers);

    // 4t³ below one half, 1 − 4(1 − t)³ from there; outside 0...1 (or NaN) logs "Input
    // should be between 0 and 1" and gives 0.
    static float easeInOutCubic(float t);

    float demoModeAmount() const { return demoModeAmount_; }
    float iPadAmount() const { return iPadAmount_; }
    // Store the amount and set the nodes for it at once.
    void setDemoModeAmount(float t);
    void setIPadAmount(float i);

    // Animates the amounts from where they are towards `target` over 0.5 s from `now`;
    // `done` runs (on the render queue) once the animation has ended.
    void animateDemoModeAmount(float target, double now, std::function<void()> done = {});
    void animateIPadAmount(float target, double now, std::function<void()> done = {});
    // Advances the animations to `now`; true while one still runs.
    bool advance(double now);

    // The newest capture of the document window: shown on the capture plane, whose height
    // follows the picture's aspect.
    void showWindowFrame(const QImage& frame);
    void showTeleprompterImage(const QImage& image);
    // The teleprompter image's size for the plane: 800 points wide.
    QSize teleprompterImageSize() const;

    const std::shared_ptr<SceneNode>& captureNode() const { return captureLeft_; }
    const std::shared_ptr<SceneNode>& capturePlane() const { return capturePlane_; }
    const std::shared_ptr<SceneNode>& iPadMirror() const { return iPadMirror_; }
    const std::shared_ptr<SceneNode>& teleprompter() const { return teleprompter_; }

private:
    struct Animation {
        double start;
        float from;
        float target;
        std::function<void()> done;
    };
    static std::optional<float> step(std::optional<Animation>& animation, double now);

    std::shared_ptr<SceneNode> shrinkableLayers_;
    std::shared_ptr<SceneNode> captureLeft_;
    std::shared_ptr<SceneNode> capturePlane_;
    std::shared_ptr<SceneNode> teleprompter_;
    std::shared_ptr<SceneNode> iPadMirror_;
    std::shared_ptr<SceneNode> screen_;
    float demoModeAmount_ = 0;
    float iPadAmount_ = 0;
    std::optional<Animation> demoAnimation_;
    std::optional<Animation> iPadAnimation_;
};

} // namespace vantle
