// The one serial queue that owns all state of the program picture: the scene's layers,
// the newest frame of every live source and the program frame clock. Nothing on the render
// path takes a lock; producers hand values over by submitting work here, and every
// operation on render state checks first that it runs here.
#pragma once

#include "platform/dispatch/SerialQueue.h"

#include <functional>
#include <utility>

namespace vantle {

// "SceneRenderer queue", made on first use from any thread, alive until exit.
SerialQueue& renderQueue();
// Runs `work` later on the render queue, after everything submitted before it.
void renderQueueAsync(std::function<void()> work);
// Stops the process unless called on the render queue.
void assertOnRenderQueue();
bool isOnRenderQueue();

// Marks a member as read and written only on the render queue; the code that touches it
// carries the check.
template <typename T>
struct OnRenderQueue {
    T value{};

    OnRenderQueue() = default;
    explicit OnRenderQueue(T initial) : value(std::move(initial)) {}
};

} // namespace vantle
