/*
 * Keeps the state rules that the processing units share and leaves the signal work to the subclass
 * hooks allocate(), deallocate() and process(). One flag divides a unit's life in two: the setters
 * here work only before initialize(), and render() works only after it. A render call is checked
 * and then handed to process(), which can fetch its source through pullInput() and the registered
 * callback. The factory at the end turns a component description into a concrete unit.
 */
#include "app/audio/engine/AEAudioUnit.h"

#include "app/audio/engine/AEAudioDescription.h"
#include "app/audio/engine/AEAudioFilePlayerUnit.h"
#include "app/audio/engine/AEConverterUnit.h"
#include "app/audio/engine/AEDelayUnit.h"

namespace vantle {

AEAudioUnit::AEAudioUnit()
{
    formats_[0] = formats_[1] = AEAudioDescriptionMake(2, 44100);
}

OSStatus AEAudioUnit::setMaximumFramesPerSlice(std::uint32_t frames)
{
    // A limit of 0 would make render() refuse every call that asks for frames.
    if (initialized_ || frames == 0) return AEAudioUnitErrInvalidProperty;
    maximumFrames_ = frames;
    return 0;
}

OSStatus AEAudioUnit::setStreamFormat(Scope scope, const AudioStreamBasicDescription& format)
{
    if (initialized_) return AEAudioUnitErrInvalidProperty;
    if (scope == Scope::input && inputElementCount() == 0) return AEAudioUnitErrInvalidProperty;
    // The flags must match exactly, so a format with one extra flag is refused as well. The rate
    // test also refuses NaN.
    const bool canonical = format.mFormatID == AudioStreamBasicDescription::linearPCM
                           && format.mFormatFlags == AEAudioDescriptionFormatFlags && format.mBitsPerChannel == 32
                           && format.mChannelsPerFrame >= 1 && format.mChannelsPerFrame <= 32 && format.mSampleRate > 0;
    if (!canonical) return AEAudioUnitErrFormatNotSupported;
    formats_[scope == Scope::input ? 0 : 1] = format;
    return 0;
}

const AudioStreamBasicDescription& AEAudioUnit::streamFormat(Scope scope) const
{
    return formats_[scope == Scope::input ? 0 : 1];
}

void AEAudioUnit::setInputCallback(InputCallback callback, void* context)
{
    inputCallback_ = callback;
    inputContext_ = context;
}

OSStatus AEAudioUnit::initialize()
{
    if (initialized_) return 0;
    const OSStatus status = allocate();
    // A failed allocate() leaves the flag false, so render() keeps refusing and a later
    // initialize() tries again.
    initialized_ = status == 0;
    return status;
}

OSStatus AEAudioUnit::uninitialize()
{
    if (!initialized_) return 0;
    deallocate();
    initialized_ = false;
    return 0;
}

OSStatus AEAudioUnit::render(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* output)
{
    if (!initialized_) return AEAudioUnitErrUninitialized;
    // The limit itself is allowed: with the default of 4096, a call for 4096 frames passes and one
    // for 4097 is refused.
    if (frames > maximumFrames_) return AEAudioUnitErrTooManyFramesToProcess;
    return process(timestamp, frames, output);
}

OSStatus AEAudioUnit::getParameter(std::uint32_t, double*) const { return AEAudioUnitErrInvalidParameter; }
OSStatus AEAudioUnit::setParameter(std::uint32_t, double) { return AEAudioUnitErrInvalidParameter; }

OSStatus AEAudioUnit::pullInput(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* input) const
{
    if (!inputCallback_) return AEAudioUnitErrNoConnection;
    return inputCallback_(inputContext_, timestamp, frames, input);
}

std::unique_ptr<AEAudioUnit> AEAudioUnitCreate(const AudioComponentDescription& description)
{
    if (AEComponentDescriptionsEqual(description, AEDelayUnit::description())) return std::make_unique<AEDelayUnit>();
    if (AEComponentDescriptionsEqual(description, AEConverterUnit::description()))
        return std::make_unique<AEConverterUnit>();
    if (AEComponentDescriptionsEqual(description, AEAudioFilePlayerUnit::description()))
        return std::make_unique<AEAudioFilePlayerUnit>();
    return nullptr;
}

} // namespace vantle
