// Shared by the scene tests: a drawer that records what each frame would show, a clock
// the test moves by hand, and a way to run checks on the render queue.
#pragma once

#include "app/render/RenderQueue.h"
#include "app/render/SceneFrameDrawer.h"
#include "app/render/SceneNode.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vantle::test {

// Runs `work` on the render queue and waits for it (and for what was queued before it).
inline void onRenderQueue(const std::function<void()>& work) { renderQueue().sync(work); }

struct ManualClock {
    std::shared_ptr<std::atomic<double>> seconds = std::make_shared<std::atomic<double>>(1000.0);
    std::function<double()> function() const
    {
        auto s = seconds;
        return [s] { return s->load(); };
    }
    void advance(double by) { seconds->store(seconds->load() + by); }
};

class RecordingDrawer : public SceneFrameDrawer {
public:
    struct Frame {
        const PixelBuffer* target = nullptr;
        std::map<QString, float> visible;   // drawn node name -> opacity
    };
    bool draw(const Scene& scene, PixelBuffer& target) override
    {
        Frame frame;
        frame.target = &target;
        for (const auto& item : scene.drawList())
            frame.visible[item.node->name] = item.opacity;
        frames->push_back(frame);
        return true;
    }
    std::shared_ptr<std::vector<Frame>> frames = std::make_shared<std::vector<Frame>>();
};

} // namespace vantle::test
