/*
 * Runs one PipeWire stream and hands its buffers to an AudioIOCallback in slices of bounded
 * length. start() builds an Engine, opens its connection and, under the loop lock, lets
 * connectLocked() look up an explicit target, create the stream and offer one format. The owner's
 * thread starts and stops the Engine, the loop thread receives PipeWire's events, and the data
 * thread runs process(). Events reach the owner as queued calls stamped with the Engine's
 * generation, so a call from a stream already torn down is dropped.
 */
#include "platform/audio/AudioStream.h"

#include "platform/audio/PipeWireRegistryListener.h"
#include "platform/media/PipeWireConnection.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/dict.h>

#include <QMetaObject>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vantle {

namespace {

constexpr std::uint32_t maximumChannels = 32;

std::uint64_t nowNs() { return std::uint64_t(PipeWireConnection::monotonicNs()); }

} // namespace

// What lives on PipeWire's threads: the stream, its listeners and the real-time state.
// Events arrive on the connection's loop thread, process() on its data thread.
struct AudioStream::Engine {
    AudioStream* owner = nullptr;
    // Differs for each start(), so a queued call can tell whether the engine it came from is still
    // the current one.
    std::uint64_t generation = 0;
    PipeWireConnection connection;
    pw_stream* stream = nullptr;
    spa_hook streamListener{};
    PipeWireRegistryListener listener;
    int syncSeq = -1;
    bool synced = false;
    QByteArray target;
    // Registry id of the node named by target; SPA_ID_INVALID until the listing shows it and again
    // once it is removed.
    std::uint32_t targetId = SPA_ID_INVALID;
    bool output = true;
    std::uint32_t channels = 2;
    double rate = 48000;
    std::atomic<AudioIOCallback*> callback{nullptr};
    double sampleTime = 0;  // data thread only

    // Carries a state from the loop thread to the owner's thread. The lambda holds copies and
    // leaves the Engine alone, because the Engine may be destroyed before the queued call runs;
    // the call then finds no engine_ or a newer generation and does nothing.
    void post(State state, const QString& message)
    {
        AudioStream* target = owner;
        const std::uint64_t expected = generation;
        QMetaObject::invokeMethod(
            owner, [target, expected, state, message] {
                if (target->engine_ && target->engine_->generation == expected) target->post(state, message);
            },
            Qt::QueuedConnection);
    }

    static void onProcess(void* data)
    {
        if (auto* engine = static_cast<Engine*>(data)) engine->process();
    }

    void process()
    {
        pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
        if (!buffer) return;
        spa_buffer* spa = buffer->buffer;
        const std::uint32_t count = std::min<std::uint32_t>(spa->n_datas, maximumChannels);
        float* pointers[maximumChannels] = {};
        // Starts at the largest value so that the minimum over the channels decides.
        std::uint32_t frames = count > 0 ? UINT32_MAX : 0;
        for (std::uint32_t c = 0; c < count; ++c) {
            spa_data& d = spa->datas[c];
            // A channel without memory makes the whole cycle empty: the slice loop is skipped, yet
            // the buffer is still queued below.
            if (!d.data) {
                frames = 0;
                break;
            }
            if (output) {
                frames = std::min(frames, d.maxsize / std::uint32_t(sizeof(float)));
                pointers[c] = static_cast<float*>(d.data);
            } else {
                // Offset and size are clamped to the mapped memory. With maxsize 8192, offset 4096
                // and size 8192, size becomes 4096, which is 1024 float frames starting in the
                // middle of the buffer.
                const std::uint32_t offset = std::min(d.chunk->offset, d.maxsize);
                const std::uint32_t size = std::min(d.chunk->size, d.maxsize - offset);
                frames = std::min(frames, size / std::uint32_t(sizeof(float)));
                pointers[c] = reinterpret_cast<float*>(static_cast<char*>(d.data) + offset);
            }
        }
        // requested is the graph's wish for this cycle, or 0 when it has none; the buffer may be
        // larger, and filling all of it would queue more sound than asked for.
        if (output && buffer->requested > 0) frames = std::min<std::uint64_t>(frames, buffer->requested);

        pw_time time{};
        std::uint64_t hostTime = 0;
        if (pw_stream_get_time_n(stream, &time, sizeof(time)) == 0 && time.now > 0) hostTime = std::uint64_t(time.now);
        if (hostTime == 0) hostTime = nowNs();

        AudioIOCallback* target = callback.load(std::memory_order_acquire);
        std::uint32_t done = 0;
        // A buffer of 10000 frames becomes slices of 4096, 4096 and 1808. At 48000 Hz the second
        // slice's host time lies 85333333 ns after the first's, while sampleTime runs on from
        // buffer to buffer.
        while (done < frames) {
            const std::uint32_t slice = std::min(frames - done, AudioStream::maximumFramesPerCycle);
            float* slicePointers[maximumChannels];
            for (std::uint32_t c = 0; c < count; ++c) slicePointers[c] = pointers[c] + done;
            if (target) {
                AudioIOCycle cycle;
                cycle.channels = slicePointers;
                cycle.channelCount = count;
                cycle.frames = slice;
                cycle.hostTime = hostTime + std::uint64_t(double(done) * 1e9 / rate);
                cycle.sampleTime = sampleTime;
                target->process(cycle);
                owner->cycles_.fetch_add(1, std::memory_order_relaxed);
            } else if (output) {
                // Without a callback the buffer's earlier contents would be heard.
                for (std::uint32_t c = 0; c < count; ++c) std::memset(slicePointers[c], 0, slice * sizeof(float));
            }
            sampleTime += slice;
            done += slice;
        }
        // Tells PipeWire how much was written; with 0 frames the size is 0, so stale memory is not
        // played.
        if (output) {
            for (std::uint32_t c = 0; c < count; ++c) {
                spa->datas[c].chunk->offset = 0;
                spa->datas[c].chunk->stride = sizeof(float);
                spa->datas[c].chunk->size = frames * sizeof(float);
            }
        }
        // Also reached when nothing was processed: a dequeued buffer that is not queued again is
        // lost to the stream's pool.
        pw_stream_queue_buffer(stream, buffer);
    }

    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
    {
        auto* engine = static_cast<Engine*>(data);
        switch (state) {
        case PW_STREAM_STATE_CONNECTING: engine->post(State::connecting, {}); break;
        case PW_STREAM_STATE_PAUSED: engine->post(State::paused, {}); break;
        case PW_STREAM_STATE_STREAMING: engine->post(State::streaming, {}); break;
        case PW_STREAM_STATE_ERROR:
            engine->post(State::error, QString::fromUtf8(error ? error : "the audio stream failed"));
            break;
        // A disconnect made by teardown() can report this too, but engine_ is reset before the
        // owner's event loop delivers the call, so it does not show as an error.
        case PW_STREAM_STATE_UNCONNECTED:
            engine->post(State::error, QStringLiteral("the audio stream was disconnected"));
            break;
        }
    }

    static void onParamChanged(void* data, std::uint32_t id, const spa_pod* param)
    {
        auto* engine = static_cast<Engine*>(data);
        // A null param means the format was cleared; the last agreed rate stays in place.
        if (id != SPA_PARAM_Format || !param) return;
        spa_audio_info_raw info{};
        if (spa_format_audio_raw_parse(param, &info) < 0) return;
        engine->owner->negotiatedRate_.store(info.rate, std::memory_order_relaxed);
        // The tolerance lets a requested rate a small fraction away from the agreed whole number
        // pass as equal; 48000 asked and 44100 agreed raises formatChanged.
        if (std::abs(double(info.rate) - engine->rate) > 0.1 || info.channels != engine->channels) {
            AudioStream* target = engine->owner;
            const std::uint64_t expected = engine->generation;
            const double rate = info.rate;
            const std::uint32_t channels = info.channels;
            QMetaObject::invokeMethod(
                target, [target, expected, rate, channels] {
                    if (target->engine_ && target->engine_->generation == expected) emit target->formatChanged(rate, channels);
                },
                Qt::QueuedConnection);
        }
    }

    static void onGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                         const spa_dict* props)
    {
        auto* engine = static_cast<Engine*>(data);
        if (std::string_view(type) != PW_TYPE_INTERFACE_Node || !props) return;
        const char* name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
        if (name && engine->target == name) engine->targetId = id;
    }

    static void onGlobalRemove(void* data, std::uint32_t id)
    {
        auto* engine = static_cast<Engine*>(data);
        if (id != engine->targetId || engine->targetId == SPA_ID_INVALID) return;
        engine->targetId = SPA_ID_INVALID;
        engine->post(State::targetGone, QStringLiteral("the audio device \"%1\" went away").arg(QString::fromUtf8(engine->target)));
    }

    static void onDone(void* data, std::uint32_t id, int seq)
    {
        auto* engine = static_cast<Engine*>(data);
        if (id != PW_ID_CORE || seq != engine->syncSeq) return;
        engine->synced = true;
        pw_thread_loop_signal(engine->connection.loop(), false);
    }

    // With the loop locked: waits until the daemon has sent every node it knows.
    void waitForListing()
    {
        synced = false;
        // The core answers a sync after handling the requests before it, so the answer marks the
        // end of the listing. With the loop lock held, the answer cannot be handled before syncSeq
        // is stored.
        syncSeq = pw_core_sync(connection.core(), PW_ID_CORE, syncSeq + 1);
        while (!synced) {
            // The wait gives up the loop lock while it sleeps, letting the loop thread deliver the
            // nodes. After 5 seconds without a signal it ends, and the caller goes by what has
            // been listed until then.
            if (pw_thread_loop_timed_wait(connection.loop(), 5) != 0) break;
        }
    }

    const pw_stream_events& streamEvents()
    {
        // The listener keeps a pointer to this table, not a copy, so the table has to outlive it;
        // static storage gives that.
        static const pw_stream_events events = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &Engine::onStateChanged;
            e.param_changed = &Engine::onParamChanged;
            e.process = &Engine::onProcess;
            return e;
        }();
        return events;
    }
};

AudioStream::AudioStream(AudioStreamOptions options, QObject* parent) : QObject(parent), options_(std::move(options))
{
    options_.channels = std::clamp<std::uint32_t>(options_.channels, 1, maximumChannels);
    // Written as a negation so that NaN is replaced too, not just zero and negative rates.
    if (!(options_.sampleRate > 0)) options_.sampleRate = 48000;
}

AudioStream::~AudioStream() { stop(); }

const char* AudioStream::stateName(State state)
{
    switch (state) {
    case State::stopped: return "stopped";
    case State::connecting: return "connecting";
    case State::paused: return "paused";
    case State::streaming: return "streaming";
    case State::error: return "error";
    case State::targetGone: return "target gone";
    }
    return "?";
}

// Runs on the owner's thread, through the queued calls or directly from a failed start().
// errorText_ keeps the last failure when later states arrive.
void AudioStream::post(State state, const QString& message)
{
    // A gone target stays gone: PipeWire's own pause or disconnect after it adds nothing.
    if (state_ == State::targetGone && state != State::targetGone) return;
    if (state == state_ && message == errorText_) return;
    state_ = state;
    if (state == State::error || state == State::targetGone) errorText_ = message;
    emit stateChanged(state, message);
}

std::uint32_t AudioStream::nodeId() const
{
    if (!engine_ || !engine_->stream) return 0;
    PipeWireConnection::Lock lock(engine_->connection);
    const std::uint32_t id = pw_stream_get_node_id(engine_->stream);
    return id == SPA_ID_INVALID ? 0 : id;
}

void AudioStream::setAlwaysProcess(bool always)
{
    if (options_.alwaysProcess == always) return;
    options_.alwaysProcess = always;
    if (!engine_ || !engine_->stream) return;
    PipeWireConnection::Lock lock(engine_->connection);
    const spa_dict_item item = SPA_DICT_ITEM_INIT(PW_KEY_NODE_ALWAYS_PROCESS, always ? "true" : "false");
    const spa_dict properties = SPA_DICT_INIT(&item, 1);
    pw_stream_update_properties(engine_->stream, &properties);
    // The graph reads the property when the node joins it: the node leaves and comes back
    // at once, so a reader linked to it stays linked.
    pw_stream_set_active(engine_->stream, false);
    pw_stream_set_active(engine_->stream, true);
}

bool AudioStream::start(AudioIOCallback* callback, QString* error)
{
    stop();
    static std::uint64_t generations = 0;
    engine_ = std::make_unique<Engine>();
    Engine& e = *engine_;
    e.owner = this;
    // One counter serves all streams; it needs no lock because start() belongs to the main thread.
    e.generation = ++generations;
    e.output = options_.direction == AudioStreamOptions::Direction::output;
    e.channels = options_.channels;
    e.rate = options_.sampleRate;
    e.target = options_.target.toUtf8();
    e.callback.store(callback, std::memory_order_release);
    // Clears an earlier failure without a signal, and lifts targetGone, which post() would
    // otherwise hold on to.
    state_ = State::stopped;
    errorText_.clear();
    negotiatedRate_.store(0);
    cycles_.store(0);

    State failure = State::error;
    QString why;
    // The stream's cycles run on the connection's data thread: a late cycle there is sound
    // lost, so it runs real-time where the system permits it.
    if (!e.connection.open("vantle-audio-stream", PipeWireConnection::DataThread::realTime)) {
        why = QStringLiteral("PipeWire is not running");
    } else {
        PipeWireConnection::Lock lock(e.connection);
        why = connectLocked(&failure);
    }
    if (!why.isEmpty()) {
        if (error) *error = why;
        // The engine goes first, so a slot that answers the failure signal finds no half-made
        // stream, and queued events of this attempt are dropped. post() then signals before
        // start() returns.
        teardown();
        post(failure, why);
        return false;
    }
    started_ = true;
    return true;
}

QString AudioStream::connectLocked(State* failure)
{
    Engine& e = *engine_;
    if (!e.target.isEmpty()) {
        // The registry is listed just for an explicit target; the listener stays attached
        // afterwards so that onGlobalRemove() can report its loss.
        e.listener.attach(e.connection.core(), {&Engine::onGlobal, &Engine::onGlobalRemove, &Engine::onDone}, &e);
        e.waitForListing();
        if (e.targetId == SPA_ID_INVALID) {
            *failure = State::targetGone;
            return QStringLiteral("there is no audio device \"%1\"").arg(options_.target);
        }
    }

    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY,
                                             e.output ? "Playback" : "Capture", PW_KEY_MEDIA_ROLE, "Production", nullptr);
    auto set = [props](const char* key, const QString& value) {
        if (!value.isEmpty()) pw_properties_set(props, key, value.toUtf8().constData());
    };
    set(PW_KEY_MEDIA_CLASS, options_.mediaClass);
    set(PW_KEY_NODE_NAME, options_.nodeName);
    set(PW_KEY_NODE_DESCRIPTION, options_.nodeDescription);
    set(PW_KEY_NODE_LATENCY, options_.latency);
    if (options_.alwaysProcess) pw_properties_set(props, PW_KEY_NODE_ALWAYS_PROCESS, "true");
    if (!e.target.isEmpty()) {
        pw_properties_set(props, PW_KEY_TARGET_OBJECT, e.target.constData());
        pw_properties_set(props, PW_KEY_NODE_DONT_RECONNECT, "true");
    }
    // props belongs to PipeWire from this call on, so it is not freed here, not even when the call
    // fails.
    e.stream = pw_stream_new(e.connection.core(), options_.streamName.toUtf8().constData(), props);
    if (!e.stream) return QStringLiteral("PipeWire refused the audio stream");
    pw_stream_add_listener(e.stream, &e.streamListener, &e.streamEvents(), &e);

    // The format pod is built in this stack buffer, which has to live until pw_stream_connect()
    // has taken its copy.
    std::uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    spa_audio_info_raw info{};
    // Planar float puts each channel in a spa_data of its own, which process() relies on when it
    // turns each data pointer into a channel.
    info.format = SPA_AUDIO_FORMAT_F32P;
    info.channels = e.channels;
    info.rate = std::uint32_t(e.rate + 0.5);
    // Beyond two channels the positions carry no speaker meaning: 4 channels become AUX0 to AUX3.
    // Mono and stereo are overwritten below.
    for (std::uint32_t c = 0; c < e.channels; ++c) info.position[c] = SPA_AUDIO_CHANNEL_AUX0 + c;
    if (e.channels == 1) info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    if (e.channels == 2) {
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
    }
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    // MAP_BUFFERS gives process() usable data pointers; RT_PROCESS has it called on the data
    // thread instead of the loop thread.
    auto flags = pw_stream_flags(PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (options_.autoconnect) flags = pw_stream_flags(flags | PW_STREAM_FLAG_AUTOCONNECT);
    if (!e.target.isEmpty()) flags = pw_stream_flags(flags | PW_STREAM_FLAG_DONT_RECONNECT);
    const int result = pw_stream_connect(e.stream, e.output ? PW_DIRECTION_OUTPUT : PW_DIRECTION_INPUT, PW_ID_ANY,
                                         flags, params, 1);
    if (result < 0) return QStringLiteral("PipeWire refused the audio stream: %1").arg(QString::fromUtf8(strerror(-result)));
    return {};
}

// Releases in order of dependence: stream and listener under the lock, then the connection, then
// the Engine they point into. close() comes after the lock's scope has ended, since the Lock
// refers to that connection. Without an engine it does nothing.
void AudioStream::teardown()
{
    if (!engine_) return;
    Engine& e = *engine_;
    if (e.connection.isOpen()) {
        {
            PipeWireConnection::Lock lock(e.connection);
            if (e.stream) {
                // Disconnecting takes the node off the data thread first: process() may be
                // running there right now (the loop's lock does not hold it back), and the
                // listener must outlive that call.
                pw_stream_disconnect(e.stream);
                spa_hook_remove(&e.streamListener);
                pw_stream_destroy(e.stream);
                e.stream = nullptr;
            }
            e.listener.detach();
        }
        e.connection.close();
    }
    engine_.reset();
}

void AudioStream::stop()
{
    teardown();
    const bool wasStarted = started_;
    started_ = false;
    // Set directly rather than through post(), which would hold on to targetGone. After a failed
    // start() started_ is false, so the error state and its text stay readable.
    if (wasStarted && state_ != State::stopped) {
        state_ = State::stopped;
        errorText_.clear();
        emit stateChanged(State::stopped, {});
    }
}

} // namespace vantle
