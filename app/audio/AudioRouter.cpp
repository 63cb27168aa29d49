/*
 * Carries one source's settings to its engine channel and keeps the two in step. make() queues
 * connect(), which turns the kind of source into a controller call, remembers the channel weakly
 * and has applyRouting() give it the current settings. The setters store their value first and
 * then pass it to the channel if there is one, so a value set without a channel takes effect at
 * the next connect(). takeOutOfMix() undoes the connection, and disconnect() also clears the
 * device from the shared selections.
 */
#include "app/audio/AudioRouter.h"

#include "Features/Audio/AEModules/VKBufferQueuePlayerModule.h"
#include "Features/Audio/AEModules/VKDelayedInputModule.h"
#include "Features/Audio/AEModules/VKMixableChannelModule.h"
#include "Features/Audio/AEModules/VKMusicPlayerModule.h"
#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioMovieSource.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/MusicActor.h"
#include "app/audio/engine/LUFSMeter.h"
#include "app/audio/MusicPlaybackSource.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace vantle {

namespace {

// Used for the log line: mic1 is written as Optional("mic1"), no value as nil.
QString optionalText(const std::optional<QString>& text)
{
    return text ? QStringLiteral("Optional(\"") + *text + QStringLiteral("\")") : QStringLiteral("nil");
}

} // namespace

std::shared_ptr<AudioRouter> AudioRouter::make(QString name, AudioSourceSelection source, bool shouldSendToVirtualMic,
                                               VantleAudioController& controller)
{
    // The constructor is private, so std::make_shared cannot be used. Shared ownership is required
    // from the start, since disconnect() calls shared_from_this().
    std::shared_ptr<AudioRouter> router(
        new AudioRouter(std::move(name), std::move(source), shouldSendToVirtualMic, controller));
    // The router connects itself on the next main-queue turn, and registers about 10 ms
    // later; creators never call connect() for a new router. One its creator dropped by
    // then connects nothing: a source switched away from must not come back.
    std::weak_ptr<AudioRouter> weak = router;
    MainQueue::async([weak] {
        if (const auto live = weak.lock()) live->connect();
    });
    MainQueue::asyncAfter(10, [weak] { registerRouter(weak); });
    return router;
}

// Members are built in the order the header declares them. sourceId_ reads source_ because the
// parameter has been moved from, and both stored settings build their keys from sourceId_, so
// these declarations must keep their order. The identifier mic1 gives the keys headphones-mic1 and
// output-volume-mic1.
AudioRouter::AudioRouter(QString name, AudioSourceSelection source, bool shouldSendToVirtualMic,
                         VantleAudioController& controller)
    : controller_(controller),
      name_(std::move(name)),
      source_(std::move(source)),
      sourceId_(source_.id()),
      shouldSendToVirtualMic_(shouldSendToVirtualMic),
      headphoneMonitoring_(this, Defaults::standard(), headphonesKey(sourceId_), false),
      outputVolume_(this, Defaults::standard(), outputVolumeKey(sourceId_), 1.0)
{
    // Handlers get the new value before it is stored: use that one.
    isMuted.sink(this, [this](const bool& muted) { setTargetVolume(muted); });
}

AudioRouter::~AudioRouter() = default;

void AudioRouter::setHeadphoneMonitoring(bool monitoring)
{
    headphoneMonitoring_.set(monitoring);
    if (auto module = channelModule()) module->setIncludeInHeadphones(monitoring);
}

// The value is stored before it is applied because applyOutputVolume() reads it back. While muted
// it is stored and the channel stays silent.
void AudioRouter::setOutputVolume(double volume)
{
    outputVolume_.set(volume);
    applyOutputVolume();
}

void AudioRouter::sinkOutputVolume(QObject* context, std::function<void(double)> fn)
{
    outputVolume_.sink(context, [fn = std::move(fn)](const double& volume) { fn(volume); });
}

void AudioRouter::connect() { connect(controller_); }

// willChange() comes before the first change and changed() after the last, so observers of
// changed() find the channel already set up. Kinds without a channel, and sources that are gone or
// switched off, go through the same end with an empty module.
void AudioRouter::connect(VantleAudioController& controller)
{
    emit willChange();
    std::shared_ptr<VKMixableChannelModule> module;
    switch (source_.kind()) {
    case AudioSourceSelection::Kind::device:
        // A microphone turned off stays out of the mix, whoever asks.
        if (const auto& device = source_.device(); device && device->recordingEnabled()) {
            auto input = controller.addAudioInputWithDevice(device->audioDevice());
            if (input) {
                // The delay is stored in milliseconds and handed over in seconds: 250 becomes
                // 0.25.
                const qint64 ms = Defaults::standard().intValue(AvailableAudioInputDevice::delayKey(device->id()), 0);
                input->setDelayTime(double(ms) / 1000.0);
            }
            module = input;
        }
        break;
    case AudioSourceSelection::Kind::screen:
        if (const auto stream = source_.screen()) {
            if (stream->capturesAudio())
                module = controller.addBufferStreamWithIdentifier(stream->audioChannelIdentifier(), 48000, 2);
            // Must be set before channelInput() below, which looks the channel up through it. For
            // a stream that captures no audio it is empty here, and the stream gets an empty sink.
            channelModule_ = module;
            stream->setAudioSink(channelInput());
        }
        break;
    case AudioSourceSelection::Kind::movie: {
        const auto movie = source_.movie().wrappedReference();
        if (movie) {
            const VantleAudioController::MovieSource description{movie->presentationIdentifier(), movie->sampleRate(),
                                                                 movie->channelCount()};
            module = controller.setMovieWithSource(&description);
        } else {
            // The movie is gone: the same call with null is what takeOutOfMix() uses to take a
            // movie out.
            module = controller.setMovieWithSource(nullptr);
        }
        break;
    }
    case AudioSourceSelection::Kind::music:
        if (const auto& music = source_.music())
            module = controller.startMusic(music->url().toLocalFile(), music->startVolume());
        break;
    case AudioSourceSelection::Kind::placeholder:
    case AudioSourceSelection::Kind::none: break;
    }
    // Assigned even when empty, so that channelModule() does not go on answering a channel from an
    // earlier connect().
    channelModule_ = module;
    if (module) applyRouting(module);
    emit changed();
}

void AudioRouter::applyRouting(const std::shared_ptr<VKMixableChannelModule>& module)
{
    module->setIncludeInHeadphones(headphoneMonitoring());
    module->setShouldSendToVirtualMic(shouldSendToVirtualMic_);
    // A router connected again while muted stays silent: the sound it was told to hold
    // back must not come back on its own.
    module->setTargetVolume(isMuted.get() ? 0.0f : float(outputVolume()));
}

// The channel is marked as removed before the controller or the capture is told anything, so sound
// still on its way in is already cut off. The local pointer keeps the channel alive until the end
// of the method, whoever else lets it go.
void AudioRouter::takeOutOfMix()
{
    const auto module = channelModule();
    if (module) module->markRemoved();
    switch (source_.kind()) {
    case AudioSourceSelection::Kind::device:
        if (module) controller_.removeChannelModule(module);
        break;
    case AudioSourceSelection::Kind::screen:
        if (const auto stream = source_.screen()) {
            // The sink made by channelInput() holds the channel, so the stream is given an empty
            // one before the controller removes the buffer stream.
            stream->setAudioSink({});
            controller_.removeBufferStreamWithIdentifier(stream->audioChannelIdentifier());
        }
        break;
    case AudioSourceSelection::Kind::movie: {
        // Only this router's own movie channel: a later movie may have taken its place.
        const auto channels = controller_.channelModules();
        if (module && std::find(channels.begin(), channels.end(), module) != channels.end())
            controller_.setMovieWithSource(nullptr);
        break;
    }
    case AudioSourceSelection::Kind::music:
        MusicActor::shared().stop(0.3, {});
        break;
    case AudioSourceSelection::Kind::placeholder:
    case AudioSourceSelection::Kind::none: break;
    }
    // From here on the setters just store their values, until connect() makes a new channel.
    channelModule_.reset();
}

void AudioRouter::disconnect()
{
    // Clearing the device's router below may drop the last other owner of this object, while
    // source_ and the device reference taken from it are still in use.
    const auto keepAlive = shared_from_this();
    takeOutOfMix();
    if (source_.kind() != AudioSourceSelection::Kind::device || !source_.device()) return;
    const auto& device = source_.device();
    // The device may have been given another router by now, and that one must stay.
    if (device->audioRouter().get() == this) device->setAudioRouter(nullptr);
    AudioState& state = AudioState::shared();
    // Works on a copy and assigns the whole list back, and does so only if the device was in it,
    // so an unaffected selection is not written.
    auto selected = state.selectedDevices.get();
    if (const auto it = std::find(selected.begin(), selected.end(), device); it != selected.end()) {
        selected.erase(it);
        state.selectedDevices = std::move(selected);
    }
    // Compares the device objects themselves, not the selections, whose == goes by identifier.
    if (state.selectedSource().kind() == AudioSourceSelection::Kind::device && state.selectedSource().device() == device) {
        state.setSelectedSource(AudioSourceSelection::none());
        state.preferredAudioSourceIdentifier.set(QString());
    }
}

// The returned pointer points to the meter inside the channel but shares ownership of the whole
// channel, so the meter cannot outlive the object it is part of.
std::shared_ptr<const LUFSMeterable> AudioRouter::lufsMeter() const
{
    auto module = channelModule();
    if (!module) return nullptr;
    return std::shared_ptr<const LUFSMeterable>(module, &module->lufsMeter());
}

void AudioRouter::updateTargetVolume() { setTargetVolume(isMuted.get()); }

// Takes the mute state as an argument because the handler set in the constructor runs before
// isMuted holds the new value; reading isMuted here would apply the old one. With an output volume
// of 0.8, muting sets 0 and unmuting sets 0.8 again.
void AudioRouter::setTargetVolume(bool muted)
{
    if (auto module = channelModule()) module->setTargetVolume(muted ? 0.0f : float(outputVolume()));
}

// Returns early while muted so that moving the fader does not make the source audible. The new
// volume is picked up on unmuting, when setTargetVolume() reads it.
void AudioRouter::applyOutputVolume()
{
    if (isMuted.get()) return;
    if (auto module = channelModule()) module->setTargetVolume(float(outputVolume()));
}

// Only a buffer queue channel accepts pushed sound; for other channels, or none, the result is
// empty and callers must test it before calling. The 2 channels and 48000 Hz passed on below match
// what connect() requests for a screen's stream, so the two places must change together. One frame
// is a pair of samples: 512 frames read 1024 floats.
AudioRouter::Input AudioRouter::channelInput() const
{
    auto queue = std::dynamic_pointer_cast<VKBufferQueuePlayerModule>(channelModule());
    if (!queue) return {};
    // The producer holds the channel for as long as it may push; the channel was marked
    // removed before the controller let it go, so late pushes go nowhere audible.
    return [queue](const float* interleaved, int frames) { VKBufferQueuePlayerModuleEnqueueSampleBuffer(queue.get(), interleaved, std::uint32_t(frames), 2, 48000.0); };
}

QString AudioRouter::commandURL(const QString& sourceId, const QString& suffix)
{
    // The characters a URL path allows, less "/": the identifier stays one component.
    const QByteArray encoded = QUrl::toPercentEncoding(sourceId, "!$&'()*+,;=:@");
    return QStringLiteral("vantle://audio-router/") + QString::fromLatin1(encoded) + suffix;
}

// Entries of destroyed routers are removed before the new one is added, which keeps the list from
// growing with each source change. A router dropped before its turn is logged as nil and still
// added; the next registration removes it. Whoever reads the list must therefore lock each entry
// and test it.
void AudioRouter::registerRouter(const std::weak_ptr<AudioRouter>& router)
{
    auto& known = AudioState::shared().knownRouters();
    std::erase_if(known, [](const std::weak_ptr<AudioRouter>& entry) { return entry.expired(); });
    QStringList ids;
    for (const auto& entry : known)
        if (const auto live = entry.lock()) ids << QStringLiteral("\"") + live->sourceId() + QStringLiteral("\"");
    const auto self = router.lock();
    logLine(QStringLiteral("inserting router ") + optionalText(self ? std::optional(self->sourceId()) : std::nullopt) +
            QStringLiteral(" into [") + ids.join(QStringLiteral(", ")) + QStringLiteral("]"));
    known.push_back(router);
}

} // namespace vantle
