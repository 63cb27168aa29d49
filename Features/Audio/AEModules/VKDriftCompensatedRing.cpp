#include "Features/Audio/AEModules/VKDriftCompensatedRing.h"

#include "app/audio/engine/AEAudioBufferList.h"
#include "app/audio/engine/AELogStatus.h"

#include <cmath>

namespace vantle {

namespace {
// Room for the largest cycle (4096 frames) on top of the most backlog drift compensation
// lets stand before it skips (about 4096 frames), with blocks' headers to spare: a ring of
// just one cycle could never serve a 4096-frame request once headers take their share.
constexpr std::uint32_t ringFrames = 3 * 4096;
}

VKDriftCompensatedRing::VKDriftCompensatedRing(const Parameters& parameters)
    : parameters_(parameters), drift_(parameters.drift, parameters.ringRate)
{
    hasRing_ = AEAudioRingBufferInit(&ring_, ringFrames, parameters_.channels, parameters_.ringRate);
    valid_ = hasRing_;
    if (valid_ && std::fabs(parameters_.consumerRate - parameters_.ringRate) > 0.1) {
        if (converter_.configure(parameters_.ringRate, parameters_.consumerRate, parameters_.channels)) {
            converter_.setInput(&VKDriftCompensatedRing::supplyConverter, this);
        } else {
            AE_LOG_STATUS(-50, "AudioConverterNew");
            valid_ = false;
        }
    }
}

VKDriftCompensatedRing::~VKDriftCompensatedRing()
{
    if (hasRing_) AEAudioRingBufferDestroy(&ring_);
}

bool VKDriftCompensatedRing::enqueue(const AudioBufferList* list, std::uint32_t frames)
{
    if (!hasRing_ || !list) return false;
    if (frames == 0) return true;
    return AEAudioRingBufferEnqueue(&ring_, list, nullptr, frames);
}

std::uint32_t VKDriftCompensatedRing::availableFrames()
{
    return hasRing_ ? AEAudioRingBufferAvailableFrames(&ring_, nullptr) : 0;
}

bool VKDriftCompensatedRing::pull(const AudioBufferList* output, std::uint32_t frames)
{
    if (!valid_ || frames == 0) return valid_;
    if (!converter_.isConfigured()) return compensatedRead(output, frames);
    converterShort_ = false;
    const OSStatus status = converter_.convert(const_cast<AudioBufferList*>(output), frames);
    if (status == AESampleRateConverter::inputShortStatus || converterShort_) return false;
    if (status != 0) AE_LOG_STATUS(status, "AudioConverterFillComplexBuffer");
    return true;
}

std::uint32_t VKDriftCompensatedRing::supplyConverter(void* context, AudioBufferList* input, std::uint32_t frames)
{
    auto* self = static_cast<VKDriftCompensatedRing*>(context);
    if (self->compensatedRead(input, frames)) return frames;
    self->converterShort_ = true;
    return 0;
}

bool VKDriftCompensatedRing::compensatedRead(const AudioBufferList* output, std::uint32_t frames)
{
    std::uint32_t delivered = frames;
    if (!drift_.pull(&ring_, &delivered, output)) return false;
    if (drift_.lastSkip() > 0) {
        skips_.fetch_add(1, std::memory_order_relaxed);
        skippedFrames_.fetch_add(drift_.lastSkip(), std::memory_order_relaxed);
    }
    if (delivered < frames) AEAudioBufferListZero(const_cast<AudioBufferList*>(output), delivered, frames - delivered);
    return true;
}

} // namespace vantle
