/*
 * Runs a processing unit inside a render graph as an effect, a generator or a converter. Set-up
 * builds and formats a unit on the main thread, initialises it and then publishes it through a
 * managed value, from which the audio thread picks it up; a rate change repeats that sequence with
 * a fresh unit. In each cycle the process function chooses a target buffer and calls the unit's
 * render(), which comes back through inputCallback() for its source. The cycle pointer that links
 * those two is set only around the render call.
 */
#include "app/audio/engine/AEAudioUnitModule.h"

#include "app/audio/engine/AEAudioDescription.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AELogStatus.h"
#include "app/audio/engine/AEMaxFramesPerSliceNotifier.h"
#include "app/audio/engine/AERenderer.h"

#include <algorithm>
#include <cstring>

namespace vantle {

namespace {

// Mix settings this close to 0 or 1 count as exactly dry or wet. The default of 1.0 lies above
// fullyWet, so it renders in place and needs no second buffer.
constexpr double fullyDry = 2.220446049250313e-16;
constexpr double fullyWet = 0.9999999999999998;
constexpr std::uint32_t parameterIdsCopied = 16;

float* samples(const AudioBufferList* list, std::uint32_t i) { return static_cast<float*>(list->mBuffers[i].mData); }

} // namespace

std::unique_ptr<AEAudioUnitModule> AEAudioUnitModule::create(AERenderer* renderer,
                                                              const AudioComponentDescription& description,
                                                              std::shared_ptr<AERenderer> subrenderer)
{
    // Construction and start() are separate steps because start() calls virtual hooks, which would
    // not reach a subclass from this class's constructor.
    std::unique_ptr<AEAudioUnitModule> module(new AEAudioUnitModule(renderer, description));
    if (!module->start(std::move(subrenderer))) return nullptr;
    return module;
}

AEAudioUnitModule::AEAudioUnitModule(AERenderer* renderer, const AudioComponentDescription& description)
    : AEModule(renderer), componentDescription_(description), unitValue_(std::make_unique<AEManagedValue>())
{
}

AEAudioUnitModule::~AEAudioUnitModule()
{
    // In a destructor this call runs this class's teardown(), not a subclass's override.
    teardown();
}

bool AEAudioUnitModule::start(std::shared_ptr<AERenderer> subrenderer)
{
    // The order matters: setup() makes the unit, initialize() prepares it while it is still
    // private to the main thread, and publishUnit() then gives it away.
    if (!setup()) return false;
    initialize();
    publishUnit();
    setProcessFunction(&AEAudioUnitModule::processFunction);
    setResetFunction(&AEAudioUnitModule::resetFunction);
    wetDry_.store(1.0);
    pushBuffer_ = audioUnitModuleShouldPushBufferOnProcess();
    channelCount_ = std::int32_t(numberOfChannels());
    // One block of maximum slice length per channel, plus one. Block 0 holds the copy made for
    // channel matching and the later blocks take output channels the target lacks. Two channels at
    // 4096 frames need 3 × 4096 = 12288 floats, allocated here so that the process function need
    // not allocate.
    scratch_.assign(std::size_t(AEGetMaxFramesPerSlice()) * std::size_t(std::max(channelCount_, 1) + 1), 0.0f);
    if (subrenderer) setSubrenderer(std::move(subrenderer));
    return true;
}

bool AEAudioUnitModule::makeUnit()
{
    unitInSetup_ = AEAudioUnitCreate(componentDescription_);
    if (!unitInSetup_) {
        AE_LOG_STATUS(AEAudioUnitErrInvalidProperty, "AudioComponentInstanceNew");
        return false;
    }
    AEAudioUnit* unit = unitInSetup_.get();
    // The slice limit and the formats have to be set before initialize(), because an initialised
    // unit refuses the limit and the base class refuses formats.
    AE_LOG_STATUS(unit->setMaximumFramesPerSlice(AEGetMaxFramesPerSlice()),
                  "AudioUnitSetProperty(kAudioUnitProperty_MaximumFramesPerSlice)");
    const double rate = renderer() ? renderer()->sampleRate() : 44100.0;
    const AudioStreamBasicDescription format = AEAudioDescriptionMake(numberOfChannels(), rate);
    AE_LOG_STATUS(unit->setStreamFormat(AEAudioUnit::Scope::output, format),
                  "AudioUnitSetProperty(kAudioUnitProperty_StreamFormat)");
    hasInput_.store(unit->inputElementCount() != 0);
    if (hasInput()) {
        // Both sides start with the same format. A generator has no input side and would refuse
        // this call.
        AE_LOG_STATUS(unit->setStreamFormat(AEAudioUnit::Scope::input, format),
                      "AudioUnitSetProperty(kAudioUnitProperty_StreamFormat)");
        unit->setInputCallback(&AEAudioUnitModule::inputCallback, this);
    }
    return true;
}

bool AEAudioUnitModule::setup() { return makeUnit(); }

void AEAudioUnitModule::initialize()
{
    // Prefers the unit still being set up and falls back to the published one. A failure is only
    // logged; render() then reports the unit as uninitialised and the process function handles
    // that like other render errors.
    AEAudioUnit* unit = unitInSetup_ ? unitInSetup_.get() : audioUnit();
    if (unit) AE_LOG_STATUS(unit->initialize(), "AudioUnitInitialize");
    isClean_.store(true);
}

void AEAudioUnitModule::teardown()
{
    // The managed value releases the unit once no cycle can still use it.
    unitInSetup_.reset();
}

void AEAudioUnitModule::publishUnit()
{
    if (!unitInSetup_) return;
    // The shared pointer is made with the unit's real type first, so the void pointer stored next
    // still destroys it as an AEAudioUnit. From here on unitInSetup() returns nullptr.
    std::shared_ptr<AEAudioUnit> unit(unitInSetup_.release());
    unitValue_->setObjectValue(std::static_pointer_cast<void>(unit));
}

AEAudioUnit* AEAudioUnitModule::audioUnit() const
{
    return static_cast<AEAudioUnit*>(unitValue_->objectValue().get());
}

AEAudioUnit* AEAudioUnitModule::renderUnit()
{
    return static_cast<AEAudioUnit*>(AEManagedValueCurrentValue(unitValue_.get()));
}

void AEAudioUnitModule::rendererDidChangeSampleRate()
{
    // Fetched before publishUnit() replaces it, as its settings are still to be read. If setup()
    // fails, the old unit stays published.
    AEAudioUnit* old = audioUnit();
    if (!setup()) return;
    // The new unit keeps the old one's settings.
    if (old)
        for (std::uint32_t id = 0; id < parameterIdsCopied; ++id) {
            // Ids 0 to 15 are tried in turn. An id the old unit does not know returns an error and
            // is skipped, so gaps in the numbering do no harm.
            double value = 0;
            if (old->getParameter(id, &value) == 0) unitInSetup_->setParameter(id, value);
        }
    initialize();
    publishUnit();
    if (auto sub = subrenderer(); sub && renderer()) sub->setSampleRate(renderer()->sampleRate());
}

double AEAudioUnitModule::getParameterValueForId(std::uint32_t parameter) const
{
    double value = 0;
    AEAudioUnit* unit = audioUnit();
    if (!unit || !AE_LOG_STATUS(unit->getParameter(parameter, &value), "AudioUnitGetParameter")) return 0;
    return value;
}

void AEAudioUnitModule::setParameterValue(double value, std::uint32_t parameter)
{
    if (AEAudioUnit* unit = audioUnit()) AE_LOG_STATUS(unit->setParameter(parameter, value), "AudioUnitSetParameter");
}

std::shared_ptr<AERenderer> AEAudioUnitModule::subrenderer() const
{
    return subrendererValue_ ? subrendererValue_->object<AERenderer>() : nullptr;
}

void AEAudioUnitModule::setSubrenderer(std::shared_ptr<AERenderer> subrenderer)
{
    if (!subrendererValue_) subrendererValue_ = std::make_unique<AEManagedValue>();
    // The rate is set before the sub-renderer is handed over, so its first cycle here already runs
    // at this module's rate.
    if (subrenderer && renderer()) subrenderer->setSampleRate(renderer()->sampleRate());
    subrendererValue_->setObjectValue(std::static_pointer_cast<void>(subrenderer));
}

bool AEAudioUnitModule::isConverter() const
{
    return componentDescription_.componentType == AEFourCharCodeFromString("aufc");
}

void AEAudioUnitModule::resetIfUsed()
{
    // The flag makes a bypassed unit reset once when it falls idle, not again in every idle cycle.
    if (isClean_.load(std::memory_order_relaxed)) return;
    if (AEAudioUnit* unit = renderUnit()) AE_LOG_STATUS(unit->reset(), "AudioUnitReset");
    isClean_.store(true, std::memory_order_relaxed);
}

void AEAudioUnitModule::resetFunction(AEModule* module)
{
    auto* self = static_cast<AEAudioUnitModule*>(module);
    // Resets whether or not the unit was used, and leaves the used flag as it is.
    if (AEAudioUnit* unit = self->renderUnit()) unit->reset();
}

void AEAudioUnitModule::processFunction(AEModule* module, const AERenderCycle* cycle)
{
    auto* self = static_cast<AEAudioUnitModule*>(module);
    AEBufferStack* stack = cycle->stack;
    AEAudioUnit* unit = self->renderUnit();
    const std::uint32_t frames = cycle->frames;
    const bool converter = self->isConverter();
    // A converter has an input too, but it is fed by the sub-renderer and not by the stack, so
    // below it pushes a buffer as a generator does.
    const bool effect = self->hasInput() && !converter;
    const double wetDry = self->wetDry();
    const auto channelCount = std::uint32_t(std::max(self->channelCount_, 1));

    // 1. The buffer to work on.
    const AudioBufferList* target = nullptr;
    // An effect works on the buffer already on top. So does a generator whose subclass chose not
    // to push.
    if (effect || (!converter && !self->pushBuffer_)) {
        target = AEBufferStackGetBuffer(stack, 0);
    } else {
        // A buffer of the unit's own channel count, so that no channel is left unwritten.
        target = AEBufferStackPushWithChannels(stack, 1, int(channelCount));
    }
    if (!target || !unit) {
        self->resetIfUsed();
        return;
    }
    // 2. Fully dry: the buffer passes untouched.
    if (effect && wetDry < fullyDry) {
        self->resetIfUsed();
        return;
    }
    // Marked before rendering, so a failed render also leads to a reset at the next bypass.
    self->markUsed();

    // 4. Channel matching: every channel the unit processes carries the first channel.
    if (effect && target->mNumberBuffers != channelCount && !AEBufferStackIsCallerMemory(stack, 0)) {
        // The samples must leave the stack before the pop, because the push may hand out the same
        // memory again. With a mono buffer and a two-channel unit, the mono buffer is popped, a
        // stereo one is pushed and both channels get the same samples. A stereo buffer going to a
        // one-channel unit keeps only its first channel.
        float* first = self->scratch_.data();
        std::memcpy(first, samples(target, 0), frames * sizeof(float));
        AEBufferStackPop(stack, 1);
        target = AEBufferStackPushWithChannels(stack, 1, int(channelCount));
        // If the wider push fails, a mono buffer takes the popped one's place where possible, so
        // the signal goes on unprocessed.
        if (!target) {
            if (const AudioBufferList* mono = AEBufferStackPushWithChannels(stack, 1, 1))
                std::memcpy(samples(mono, 0), first, frames * sizeof(float));
            return;
        }
        for (std::uint32_t c = 0; c < target->mNumberBuffers; ++c)
            std::memcpy(samples(target, c), first, frames * sizeof(float));
    }

    // 5. Wet/dry: the unit renders into a buffer of its own above the dry one.
    const bool mixing = effect && wetDry < fullyWet;
    if (mixing) {
        // The dry buffer now lies at index 1, where inputCallback() reads it. If the push fails,
        // the dry signal simply stays on top.
        target = AEBufferStackPushWithChannels(stack, 1, int(channelCount));
        if (!target) return;
    }

    // 6–7. The unit's output list: one entry per channel; channels the target lacks go to scratch.
    self->currentContext_ = cycle;
    AudioBufferListStorage<AEBufferStackMaxChannelsPerBuffer> output;
    output.mNumberBuffers = std::min<std::uint32_t>(channelCount, AEBufferStackMaxChannelsPerBuffer);
    // With two channels and a one-buffer target, channel 0 goes to the target and channel 1 to
    // scratch block 1 + 1 - 1 = 1. Nothing reads that block afterwards; it only gives the unit
    // somewhere to write.
    for (std::uint32_t c = 0; c < output.mNumberBuffers; ++c) {
        output.mBuffers[c].mNumberChannels = 1;
        output.mBuffers[c].mDataByteSize = frames * sizeof(float);
        output.mBuffers[c].mData = c < target->mNumberBuffers
                                       ? target->mBuffers[c].mData
                                       : self->scratch_.data() + std::size_t(AEGetMaxFramesPerSlice()) * (c + 1 - target->mNumberBuffers);
    }

    // 8. Render.
    const OSStatus status = unit->render(cycle->timestamp, frames, output.list());
    // The cycle is valid only during this call. Once the pointer is cleared, an effect's callback
    // reports no connection and does not touch an old stack.
    self->currentContext_ = nullptr;
    if (status != 0) {
        AE_LOG_STATUS(status, "AudioUnitRender");
        // What remains depends on the role: a mixing effect drops its wet buffer and leaves the
        // dry one, while a generator or converter leaves silence. An effect working in place keeps
        // the buffer as the unit left it.
        if (mixing) AEBufferStackPop(stack, 1);
        else if (!effect) AEBufferStackSilenceTop(stack);
        return;
    }
    if (mixing) {
        // The two gains add up to 1: a setting of 0.25 gives 0.25 wet and 0.75 dry.
        const float gains[2] = {float(wetDry), float(1.0 - wetDry)};
        AEBufferStackMixTopWithGains(stack, 2, gains);
    }
}

OSStatus AEAudioUnitModule::inputCallback(void* context, const AudioTimeStamp* timestamp, std::uint32_t frames,
                                          AudioBufferList* input)
{
    auto* self = static_cast<AEAudioUnitModule*>(context);
    // The sub-renderer renders straight into the unit's input list, for as many frames as the unit
    // asks, which need not equal the cycle's count. Without one the unit is fed silence, and both
    // cases report success.
    if (self->isConverter()) {
        auto* sub = self->subrendererValue_
                        ? static_cast<AERenderer*>(AEManagedValueCurrentValue(self->subrendererValue_.get()))
                        : nullptr;
        if (sub) {
            AERendererRender(sub, input, frames, timestamp);
        } else {
            for (std::uint32_t i = 0; i < input->mNumberBuffers; ++i)
                std::memset(input->mBuffers[i].mData, 0, frames * sizeof(float));
        }
        return 0;
    }
    if (!self->currentContext_) return AEAudioUnitErrNoConnection;
    const bool mixing = self->hasInput() && self->wetDry() < fullyWet;
    // While mixing, index 0 is the wet buffer still to be filled, so the source is the dry one
    // beneath it.
    const AudioBufferList* source = AEBufferStackGetBuffer(self->currentContext_->stack, mixing ? 1 : 0);
    // A source too short for the request is refused: 512 frames need 2048 bytes.
    if (!source || source->mNumberBuffers == 0 || source->mBuffers[0].mDataByteSize < frames * sizeof(float))
        return AEAudioUnitErrNoConnection;
    // Input channels beyond the source's last one repeat that last one, so a mono source fills
    // both sides of a stereo input.
    for (std::uint32_t i = 0; i < input->mNumberBuffers; ++i)
        std::memcpy(input->mBuffers[i].mData, source->mBuffers[std::min(i, source->mNumberBuffers - 1)].mData,
                    frames * sizeof(float));
    return 0;
}

} // namespace vantle
