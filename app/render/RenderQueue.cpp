#include "app/render/RenderQueue.h"

#include "platform/core/ThreadPriority.h"

#include <cstdlib>

namespace vantle {

SerialQueue& renderQueue()
{
    // Never destroyed: work may still be submitted while static objects go away at exit.
    static SerialQueue* const queue = [] {
        auto* made = new SerialQueue(QStringLiteral("SceneRenderer queue"));
        // Every tick composes here: the queue's thread runs at the frame clock's priority.
        made->async([] { ThreadPriority::raiseCurrentThread(ThreadPriority::frameWork); });
        return made;
    }();
    return *queue;
}

void renderQueueAsync(std::function<void()> work) { renderQueue().async(std::move(work)); }

bool isOnRenderQueue() { return renderQueue().isCurrent(); }

void assertOnRenderQueue()
{
    if (!isOnRenderQueue())
        std::abort();
}

} // namespace vantle
