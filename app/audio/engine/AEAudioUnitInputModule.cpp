/*
 * Feeds microphone audio into a render graph, from an IO unit that the module either owns or
 * borrows. Ownership decides how much it controls: an owned unit is set up, started, stopped and
 * given the renderer's rate here, while a borrowed one only has its input switched on and off. On
 * the audio thread each cycle pushes a buffer, stamps it with the input's time and has the unit
 * render into it. The channel count crosses from the format signal to that thread through a
 * relaxed atomic.
 */
#include "app/audio/engine/AEAudioUnitInputModule.h"

#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "app/audio/engine/AELogStatus.h"
#include "app/audio/engine/AERenderer.h"

#include <cstdio>

namespace vantle {

namespace {

constexpr OSStatus cannotDoInCurrentContext = -10863;
constexpr OSStatus inputShort = -1;

} // namespace

AEAudioUnitInputModule::AEAudioUnitInputModule(AERenderer* renderer, QObject* parent)
    : AEAudioUnitInputModule(renderer, nullptr, parent)
{
}

AEAudioUnitInputModule::AEAudioUnitInputModule(AERenderer* renderer, AEIOAudioUnit* unit, QObject* parent)
    : AEModule(renderer, parent)
{
    // The owned unit is for capture only, so its output is turned off. Without a renderer it is
    // given a rate of 0.
    if (!unit) {
        ownedUnit_ = std::make_unique<AEIOAudioUnit>();
        ownedUnit_->setOutputEnabled(false);
        ownedUnit_->setInputEnabled(true);
        ownedUnit_->setSampleRate(renderer ? renderer->sampleRate() : 0);
        unit = ownedUnit_.get();
    }
    ioUnit_ = unit;
    // Connected before the first read below, so the count is both filled in now and kept current
    // on later format changes.
    connect(ioUnit_, &AEIOAudioUnit::didUpdateStreamFormat, this,
            [this] { numberOfInputChannels_.store(ioUnit_->numberOfInputChannels(), std::memory_order_relaxed); });
    numberOfInputChannels_.store(ioUnit_->numberOfInputChannels(), std::memory_order_relaxed);
    setProcessFunction(&AEAudioUnitInputModule::process);
}

AEAudioUnitInputModule::~AEAudioUnitInputModule()
{
    // A borrowed unit can outlive this module, and the connected lambda reads the module's
    // members.
    if (ioUnit_) disconnect(ioUnit_, nullptr, this, nullptr);
}

bool AEAudioUnitInputModule::running() const { return ioUnit_->running() && ioUnit_->inputEnabled(); }

bool AEAudioUnitInputModule::setup(QString* error) { return ownsIOUnit() ? ioUnit_->setup(error) : true; }

bool AEAudioUnitInputModule::start(QString* error)
{
    // A borrowed unit is not started here, so success means only that its input is enabled;
    // running() also needs the unit itself to run.
    if (!ownsIOUnit()) {
        ioUnit_->setInputEnabled(true);
        return true;
    }
    if (!ioUnit_->isSetUp() && !ioUnit_->setup(error)) return false;
    return ioUnit_->start(error);
}

void AEAudioUnitInputModule::stop()
{
    if (ownsIOUnit())
        ioUnit_->stop();
    else
        ioUnit_->setInputEnabled(false);
}

AudioStream* AEAudioUnitInputModule::audioUnit()
{
    QString error;
    if (!ioUnit_->isSetUp() && !ioUnit_->setup(&error)) {
        std::printf("Unable to set up IO unit: %s\n", error.toUtf8().constData());
        std::fflush(stdout);
        return nullptr;
    }
    return AEIOAudioUnitHardwareUnit(ioUnit_);
}

double AEAudioUnitInputModule::inputGain() const { return ioUnit_->inputGain(); }
void AEAudioUnitInputModule::setInputGain(double gain) { ioUnit_->setInputGain(gain); }

void AEAudioUnitInputModule::rendererDidChangeSampleRate()
{
    // A borrowed unit keeps its rate, since changing it would affect its other user.
    if (ownsIOUnit() && renderer()) ioUnit_->setSampleRate(renderer()->sampleRate());
}

void AEAudioUnitInputModule::process(AEModule* module, const AERenderCycle* cycle)
{
    auto* self = static_cast<AEAudioUnitInputModule*>(module);
    const std::int32_t channels = self->numberOfInputChannels_.load(std::memory_order_relaxed);
    if (channels > 0 && AEIOAudioUnitHasInput(self->ioUnit_)) {
        const AudioBufferList* buffer = AEBufferStackPushWithChannels(cycle->stack, 1, channels);
        // Nothing was pushed, so there is no buffer to silence.
        if (!buffer) return;
        // The stack hands out its records' stamps read-only; the pushed record is ours to stamp.
        if (auto* stamp = const_cast<AudioTimeStamp*>(AEBufferStackGetRecordTimeStamp(cycle->stack, 0)))
            *stamp = AEIOAudioUnitInputCycleTimeStamp(self->ioUnit_);
        const OSStatus status = AEIOAudioUnitRenderInput(self->ioUnit_, buffer, cycle->frames);
        if (status == 0) return;
        // These two results give a silent buffer without a log line; other failures are logged and
        // then silenced too.
        if (status != cannotDoInCurrentContext && status != inputShort)
            AELogStatus(status, "AEIOAudioUnitRenderInput", __FILE__, __LINE__);
        AEBufferStackSilenceTop(cycle->stack);
        return;
    }
    // Without input channels the cycle still pushes one buffer, so modules that run later find the
    // same stack depth.
    if (AEBufferStackPushStereo(cycle->stack, 1)) AEBufferStackSilenceTop(cycle->stack);
}

AudioTimeStamp AEAudioUnitInputModuleInputCycleTimeStamp(AEAudioUnitInputModule* module)
{
    return module ? AEIOAudioUnitInputCycleTimeStamp(module->ioUnit()) : AudioTimeStamp{};
}

} // namespace vantle
