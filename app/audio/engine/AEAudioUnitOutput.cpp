/*
 * Drives a renderer from the output side of an IO unit. The render block runs on the IO thread,
 * takes the current renderer from a managed value and lets it fill the hardware buffers, or writes
 * silence when there is none. On the main thread the renderer is matched to the unit's rate and
 * channel count when it is attached and again at each format change, with signals for what really
 * changed. The unit is set up on first need by start() or audioUnit().
 */
#include "app/audio/engine/AEAudioUnitOutput.h"

#include "app/audio/engine/AEAudioThreadMark.h"
#include "app/audio/engine/AEAudioUnitInputModule.h"
#include "app/audio/engine/AEIOAudioUnit.h"
#include "app/audio/engine/AERenderer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vantle {

namespace {

// Far smaller than the gap between neighbouring doubles at audio rates, so in practice two rates
// that differ at all count as changed.
constexpr double rateEpsilon = 2.220446049250313e-16;

} // namespace

AEAudioUnitOutput::AEAudioUnitOutput(AERenderer* renderer, QObject* parent)
    : QObject(parent), ioUnit_(std::make_unique<AEIOAudioUnit>())
{
    // The renderer belongs to whoever made it; the holder only lends it to the IO thread.
    rendererValue_.setReleaseBlock([](void*) {});
    ioUnit_->setOutputEnabled(true);
    // The block captures the address of a member, not this object, so the unit must be gone before
    // the member is; the destructor sees to that.
    AEManagedValue* value = &rendererValue_;
    // The unit's output callback has committed pending swaps at the top of this cycle.
    ioUnit_->setRenderBlock([value](const AudioBufferList* output, std::uint32_t frames, const AudioTimeStamp* timestamp) {
        // Repeated in each cycle, so the mark follows the IO thread if a restart brings a
        // different one.
        AEAudioThreadMarkCurrentThread();
        auto* current = static_cast<AERenderer*>(AEManagedValueCurrentValue(value));
        if (current) {
            AERendererRender(current, output, frames, timestamp);
            return;
        }
        // The buffers are zeroed so that whatever they held before is not played.
        for (std::uint32_t b = 0; b < output->mNumberBuffers; ++b)
            if (output->mBuffers[b].mData) std::memset(output->mBuffers[b].mData, 0, frames * sizeof(float));
    });
    connect(ioUnit_.get(), &AEIOAudioUnit::didUpdateStreamFormat, this, &AEAudioUnitOutput::unitDidUpdateStreamFormat);
    setRenderer(renderer);
}

AEAudioUnitOutput::~AEAudioUnitOutput()
{
    // The unit's stream goes first, so no cycle reads the renderer or the module afterwards.
    inputModule_.reset();
    ioUnit_.reset();
}

AERenderer* AEAudioUnitOutput::renderer() const { return static_cast<AERenderer*>(rendererValue_.pointerValue()); }

void AEAudioUnitOutput::setRenderer(AERenderer* renderer)
{
    if (renderer) {
        // A rate or channel count of 0 means the unit has nothing to offer yet, so the renderer
        // keeps its own value. unitDidUpdateStreamFormat() brings it into line later.
        const double rate = ioUnit_->currentSampleRate();
        if (rate > 0) renderer->setSampleRate(rate);
        const std::int32_t channels = ioUnit_->numberOfOutputChannels();
        if (channels > 0) renderer->setNumberOfOutputChannels(channels);
        renderer->setFlags(0);
    }
    // Handed over last, so the IO thread first meets the renderer with its format already set. A
    // null renderer detaches the current one, and the render block then plays silence.
    rendererValue_.setPointerValue(renderer);
}

bool AEAudioUnitOutput::setup(QString* error) { return ioUnit_->setup(error); }

bool AEAudioUnitOutput::start(QString* error)
{
    if (!ioUnit_->isSetUp() && !ioUnit_->setup(error)) return false;
    return ioUnit_->start(error);
}

void AEAudioUnitOutput::stop()
{
    if (!ioUnit_->isSetUp()) return;
    ioUnit_->stop();
    // Cleared only after the unit has stopped, since a running cycle would set it again. A mark
    // left behind could match an unrelated thread, because thread ids can be reused.
    AEAudioThreadMark.store(std::thread::id{}, std::memory_order_relaxed);
}

AudioStream* AEAudioUnitOutput::audioUnit()
{
    QString error;
    if (!ioUnit_->isSetUp() && !ioUnit_->setup(&error)) {
        std::printf("Unable to set up IO unit: %s\n", error.toUtf8().constData());
        std::fflush(stdout);
        return nullptr;
    }
    return AEIOAudioUnitHardwareUnit(ioUnit_.get());
}

double AEAudioUnitOutput::sampleRate() const { return ioUnit_->sampleRate(); }
void AEAudioUnitOutput::setSampleRate(double sampleRate) { ioUnit_->setSampleRate(sampleRate); }
double AEAudioUnitOutput::currentSampleRate() const { return ioUnit_->currentSampleRate(); }
bool AEAudioUnitOutput::running() const { return ioUnit_->running(); }
std::int32_t AEAudioUnitOutput::numberOfOutputChannels() const { return ioUnit_->numberOfOutputChannels(); }

AEAudioUnitInputModule* AEAudioUnitOutput::inputModule()
{
    // Made on first use and tied to the renderer held at that moment.
    if (!inputModule_) inputModule_ = std::make_unique<AEAudioUnitInputModule>(renderer());
    return inputModule_.get();
}

void AEAudioUnitOutput::unitDidUpdateStreamFormat()
{
    AERenderer* current = renderer();
    if (!current) return;
    // The old values are read first because the setters below overwrite them. Going from 44100 to
    // 48000 with two channels before and after emits only the rate signal.
    const double oldRate = current->sampleRate();
    const std::int32_t oldChannels = current->numberOfOutputChannels();
    const double rate = ioUnit_->currentSampleRate();
    const std::int32_t channels = ioUnit_->numberOfOutputChannels();
    if (rate > 0) current->setSampleRate(rate);
    if (channels > 0) current->setNumberOfOutputChannels(channels);
    // Both values are in place before either signal goes out, so a slot sees the complete new
    // format.
    if (std::fabs(current->sampleRate() - oldRate) > rateEpsilon) emit didChangeSampleRate();
    if (current->numberOfOutputChannels() != oldChannels) emit didChangeNumberOfOutputChannels();
}

AudioStream* AEAudioUnitOutputHardwareUnit(AEAudioUnitOutput* output)
{
    // Unlike audioUnit(), this does not set the unit up first.
    return output ? AEIOAudioUnitHardwareUnit(output->ioUnit()) : nullptr;
}

} // namespace vantle
