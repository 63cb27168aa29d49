// The drawing half of the slide service: the scenes still on screen (oldest first),
// drawn together into one 1920 x 1080 BGRA slide frame for the program picture's slide
// layer, on the GPU through the slide texture (with QPainter where it does not draw).
// After every change it keeps drawing, driven by the time, until no fade or build is
// running any more, so a fade always ends on screen; then it draws nothing until the
// next change.
//
// Every member function runs on the slide queue only (and checks it): the main thread
// reaches it by submitting work there.
#pragma once

#include "app/render/SlideDesignSnapshot.h"
#include "app/render/SlideScene.h"
#include "app/render/SlideSnapshot.h"
#include "app/render/SlideTexture.h"
#include "platform/dispatch/RepeatingTimer.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class SlideCompositor {
public:
    // Receives every slide frame on the slide queue; `visible` is false once no scene
    // is left (the frame is then fully transparent).
    using Sink = std::function<void(PixelBufferRef slideFrame, bool visible)>;
    // Monotonic seconds.
    using Clock = std::function<double()>;

    static constexpr int width = 1920;
    static constexpr int height = 1080;
    static constexpr double clearFadeDuration = 0.3;

    explicit SlideCompositor(Clock clock = {});
    ~SlideCompositor();

    static double monotonicSeconds();

    void setSink(Sink sink);

    // Starts a scene for `slide` over the scenes still fading; `showNow` shows it whole at
    // once (temporary slides).
    void present(std::shared_ptr<const SlideSnapshot> slide, const SlideDesignSnapshot& design, bool showNow);
    // A new version of the current slide: shown complete at once, or, once cleared,
    // fading out as it was.
    void reload(std::shared_ptr<const SlideSnapshot> slide, const SlideDesignSnapshot& design);
    // Fades every scene out; each leaves once its fade has ended.
    void clear();
    // Plays a build step on the current scene.
    void startAction(const CapturedElementIdentifier& target, SlideSceneAction action);

    // Draws the slide frame for `time` and hands it to the sink. Returns whether every
    // scene has settled (nothing will change until the next command).
    bool renderFrame(double time);

    const std::vector<std::unique_ptr<SlideScene>>& scenes() const;
    const SlideScene* currentScene() const;
    // Whether frames are still being drawn by time.
    bool isAnimating() const;
    // Whether the last frame was drawn on the GPU.
    bool drewOnGpu() const;

private:
    void changed();
    void tick();
    // Fades every element of `scene` out from `start` and then takes the scene away.
    void fadeOut(SlideScene& scene, double start);
    bool draw(double time, PixelBuffer& frame);

    Clock clock_;
    Sink sink_;
    std::vector<std::unique_ptr<SlideScene>> scenes_;
    SlideScene* current_ = nullptr;
    std::optional<double> currentClearedAt_;   // when the current scene was cleared
    std::vector<const SlideScene*> leaving_;
    PixelBufferPool pool_;
    SlideTexture texture_;
    bool drewOnGpu_ = false;
    RepeatingTimer timer_;
};

} // namespace vantle
