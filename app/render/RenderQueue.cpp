#include "app/render/RenderQueue.h"

#include <cstdlib>

namespace vantle {

SerialQueue& renderQueue()
{
    // Never destroyed: work may still be submitted while static objects go away at exit.
    static SerialQueue* const queue = new SerialQueue(QStringLiteral("SceneRenderer queue"));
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
