/*
 * Replaces the held frame before counting it, so a reader seeing the new count finds that frame or
 * a later one.
 */
#include "app/render/NewestFrameSink.h"

namespace vantle {

void NewestFrameSink::enqueue(PixelBufferRef frame)
{
    newest_.store(std::move(frame));
    enqueued_.fetch_add(1);
}

} // namespace vantle
