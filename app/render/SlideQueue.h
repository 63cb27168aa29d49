// The serial queue the slide compositor draws on, with a GPU context of its own. Slides
// are drawn at full size and redrawn many times a second while they fade; on a queue of
// their own they never hold up the program frame clock, and each finished slide frame is
// handed to the render queue, which only uploads it.
#pragma once

#include "platform/dispatch/SerialQueue.h"

namespace vantle {

// "Slide compositor queue", made on first use from any thread, alive until exit.
SerialQueue& slideQueue();
// Stops the process unless called on the slide queue.
void assertOnSlideQueue();
bool isOnSlideQueue();

} // namespace vantle
