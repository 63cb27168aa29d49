/*
 * Decides in allocate whether rates differ, then either forwards each pull unchanged or lets the
 * converter ask for input. In the second case process calls the converter, which calls back into
 * supply, and supply pulls from the unit's input with the time stamp process has stored.
 */
#include "app/audio/engine/AEConverterUnit.h"

namespace vantle {

AudioComponentDescription AEConverterUnit::description()
{
    return AEComponentDescriptionMake(AEFourCharCodeFromString("appl"), AEFourCharCodeFromString("aufc"),
                                      AEFourCharCodeFromString("conv"));
}

OSStatus AEConverterUnit::allocate()
{
    const AudioStreamBasicDescription& in = streamFormat(Scope::input);
    const AudioStreamBasicDescription& out = streamFormat(Scope::output);
    // The converter is configured with a single channel count, so it cannot remix.
    if (in.mChannelsPerFrame != out.mChannelsPerFrame) return AEAudioUnitErrFormatNotSupported;
    converting_ = in.mSampleRate != out.mSampleRate;
    if (!converting_) return 0;
    if (!converter_.configure(in.mSampleRate, out.mSampleRate, out.mChannelsPerFrame, maximumFramesPerSlice()))
        return AEAudioUnitErrFormatNotSupported;
    converter_.setInput(&AEConverterUnit::supply, this);
    return 0;
}

void AEConverterUnit::deallocate() { converting_ = false; }

OSStatus AEConverterUnit::reset()
{
    if (converting_) converter_.reset();
    return 0;
}

std::uint32_t AEConverterUnit::supply(void* context, AudioBufferList* input, std::uint32_t frames)
{
    auto* self = static_cast<AEConverterUnit*>(context);
    // A failed pull is reported to the converter as zero frames; its own status code is not passed
    // on.
    return self->pullInput(self->timestamp_, frames, input) == 0 ? frames : 0;
}

OSStatus AEConverterUnit::process(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* output)
{
    if (!converting_) return pullInput(timestamp, frames, output);
    timestamp_ = timestamp;
    const OSStatus status = converter_.convert(output, frames);
    // The time stamp belongs to the caller, so the pointer is not kept past this call.
    timestamp_ = nullptr;
    // A short input already ended in silence; that is not a failure of the unit.
    return status == AESampleRateConverter::inputShortStatus ? 0 : status;
}

} // namespace vantle
