// The engine's own processing units, hosted by AEAudioUnitModule: a unit is found by its
// component description, takes a stream format per side, pulls its input through a
// callback and renders into a caller's buffer list. The units this system uses are the
// delay effect (aufx/dely), the format converter (aufc/conv) and the file player
// (augn/afpl), all by the maker 'appl'; AEAudioUnitCreate makes them.
//
// Threads: creation, formats, initialise/uninitialise and parameter writes on the main
// thread; render() and reset() on the render thread (they neither allocate nor lock);
// parameters are atomics, so a write takes effect at the next render.
#pragma once

#include "app/audio/engine/AEAudioTypes.h"
#include "app/audio/engine/AEComponentDescription.h"

#include <cstdint>
#include <memory>

namespace vantle {

// Status codes of unit calls.
inline constexpr OSStatus AEAudioUnitErrInvalidProperty = -10879;
inline constexpr OSStatus AEAudioUnitErrInvalidParameter = -10878;
inline constexpr OSStatus AEAudioUnitErrUninitialized = -10867;
inline constexpr OSStatus AEAudioUnitErrFormatNotSupported = -10868;
inline constexpr OSStatus AEAudioUnitErrTooManyFramesToProcess = -10874;
inline constexpr OSStatus AEAudioUnitErrNoConnection = -10876;

class AEAudioUnit {
public:
    enum class Scope { input, output };

    // Asked by the unit for `frames` frames of input into `input` (its own buffers).
    using InputCallback = OSStatus (*)(void* context, const AudioTimeStamp* timestamp, std::uint32_t frames,
                                       AudioBufferList* input);

    virtual ~AEAudioUnit() = default;

    // 0 for generators.
    virtual std::uint32_t inputElementCount() const = 0;
    // Main thread, while uninitialised.
    OSStatus setMaximumFramesPerSlice(std::uint32_t frames);
    std::uint32_t maximumFramesPerSlice() const { return maximumFrames_; }
    virtual OSStatus setStreamFormat(Scope scope, const AudioStreamBasicDescription& format);
    const AudioStreamBasicDescription& streamFormat(Scope scope) const;
    void setInputCallback(InputCallback callback, void* context);

    // Main thread: allocates what rendering needs / gives it back.
    OSStatus initialize();
    OSStatus uninitialize();
    bool isInitialized() const { return initialized_; }

    // Render thread.
    virtual OSStatus reset() = 0;
    // `output` holds one buffer per output channel with room for `frames` frames.
    OSStatus render(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* output);

    virtual OSStatus getParameter(std::uint32_t id, double* value) const;
    virtual OSStatus setParameter(std::uint32_t id, double value);

protected:
    AEAudioUnit();
    virtual OSStatus allocate() = 0;
    virtual void deallocate() = 0;
    virtual OSStatus process(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* output) = 0;
    OSStatus pullInput(const AudioTimeStamp* timestamp, std::uint32_t frames, AudioBufferList* input) const;

private:
    AudioStreamBasicDescription formats_[2];
    std::uint32_t maximumFrames_ = 4096;
    InputCallback inputCallback_ = nullptr;
    void* inputContext_ = nullptr;
    bool initialized_ = false;
};

// The unit a description names, or nullptr when there is none.
std::unique_ptr<AEAudioUnit> AEAudioUnitCreate(const AudioComponentDescription& description);

} // namespace vantle
