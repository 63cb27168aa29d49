#include "app/render/SlideQueue.h"

#include <cstdlib>

namespace vantle {

SerialQueue& slideQueue()
{
    // Never destroyed: work may still be submitted while static objects go away at exit.
    static SerialQueue* const queue = new SerialQueue(QStringLiteral("Slide compositor queue"));
    return *queue;
}

bool isOnSlideQueue() { return slideQueue().isCurrent(); }

void assertOnSlideQueue()
{
    if (!isOnSlideQueue())
        std::abort();
}

} // namespace vantle
