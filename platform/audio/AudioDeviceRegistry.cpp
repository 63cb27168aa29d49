/*
 * Keeps a live list of audio device nodes and the two default names by listening to the PipeWire
 * registry, and sends volume changes back. Callbacks on the connection's loop thread fill Engine's
 * state, and signals about changes are queued to the registry object's thread. Queries take
 * Engine::access first and the loop lock second, then return copies, so nothing handed out points
 * into that state. A node is normally listed once the sync sent after its param requests is
 * answered, which is why connecting takes two round trips. After the connection breaks, a later
 * connect() tears the old state down and opens a new one.
 */
#include "platform/audio/AudioDeviceRegistry.h"

#include "platform/audio/AudioDefaultMetadata.h"
#include "platform/audio/PipeWireRegistryListener.h"
#include "platform/media/PipeWireConnection.h"

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/param/props.h>
#include <spa/pod/builder.h>
#include <spa/pod/iter.h>
#include <spa/utils/dict.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vantle {

namespace {

// Bounds the channel counts accepted from the daemon and sizes the stack arrays in onNodeParam()
// and setVolume(). The pod buffer in setVolume() must hold this many floats too: 64 take 256 bytes
// plus headers.
constexpr std::uint32_t maximumChannels = 64;

// Matches the whole class name, so application streams such as "Stream/Output/Audio" give nothing
// and onGlobal() skips them.
std::optional<AudioDeviceDescription::Direction> directionOfClass(const char* mediaClass)
{
    if (!mediaClass) return std::nullopt;
    const std::string_view value(mediaClass);
    // Virtual sources (a sink's sound offered as a microphone) are recorded like any other.
    if (value == "Audio/Source" || value == "Audio/Source/Virtual") return AudioDeviceDescription::Direction::input;
    if (value == "Audio/Sink") return AudioDeviceDescription::Direction::output;
    return std::nullopt;
}

// The numbers an Int or Float property (or a choice of them) holds: the default first.
std::vector<double> podNumbers(const spa_pod* pod, std::uint32_t* choice)
{
    std::uint32_t count = 0;
    // A plain value comes back as a single number with the choice set to SPA_CHOICE_None, so
    // callers need no separate path for it.
    const spa_pod* values = spa_pod_get_values(pod, &count, choice);
    std::vector<double> numbers;
    if (!values || count == 0 || count > 1024) return numbers;
    const void* body = SPA_POD_BODY_CONST(values);
    for (std::uint32_t i = 0; i < count; ++i) {
        // All values of a choice share one type. Types other than Int and Float leave the list
        // empty, which callers treat as no answer.
        if (values->type == SPA_TYPE_Int && values->size >= sizeof(std::int32_t))
            numbers.push_back(static_cast<const std::int32_t*>(body)[i]);
        else if (values->type == SPA_TYPE_Float && values->size >= sizeof(float))
            numbers.push_back(static_cast<const float*>(body)[i]);
    }
    return numbers;
}

} // namespace

// Lives on the connection's loop thread; the registry reads it with the loop locked.
struct AudioDeviceRegistry::Engine {
    // One device node: its description and the proxy through which its params arrive.
    struct RegistryNode {
        // The node callbacks receive only the node as their data and reach the engine through
        // this.
        Engine* engine = nullptr;
        // The global id, used to match removals. The daemon may give it to another object later,
        // so callers outside are given the serial instead.
        std::uint32_t id = 0;
        AudioDeviceDescription description;
        // Linear factors, one per channel; empty until a Props param has reported them.
        std::vector<float> volumes;
        pw_node* proxy = nullptr;
        spa_hook nodeListener{};
        // Listed once what it was asked on binding (info, formats, volume) has come in.
        int readySeq = -1;
        bool ready = false;
    };

    AudioDeviceRegistry* owner = nullptr;
    PipeWireConnection connection;
    PipeWireRegistryListener listener;
    // Held by pointer because PipeWire keeps each node's address as callback data and links its
    // hook into a list. The vector can grow without moving either.
    std::vector<std::unique_ptr<RegistryNode>> nodes;  // registry order
    pw_metadata* metadata = nullptr;
    std::uint32_t metadataId = SPA_ID_INVALID;
    spa_hook metadataListener{};
    QString defaultSource, defaultSink;
    int syncSeq = 0;
    // The latest sync number answered; roundTrip() waits for it to reach its own.
    int doneSeq = -1;
    // Set on the loop thread by onError() and cleared by close(); read it with the loop locked.
    bool broken = false;
    // Callers on several threads (main, background refreshes): one at a time, so a
    // reconnection never pulls the connection from under a query. Never on the loop thread.
    std::recursive_mutex access;
    // No daemon: ask again at most once a second, not on every query.
    std::chrono::steady_clock::time_point lastFailure{};

    // Queued rather than called directly, so slots run on the owner's thread and outside the loop
    // callback, and may query the registry themselves.
    template <typename Signal>
    void post(Signal signal)
    {
        AudioDeviceRegistry* target = owner;
        QMetaObject::invokeMethod(owner, [target, signal] { emit(target->*signal)(); }, Qt::QueuedConnection);
    }
    void postDeviceChanged(std::uint64_t serial)
    {
        AudioDeviceRegistry* target = owner;
        QMetaObject::invokeMethod(owner, [target, serial] { emit target->deviceChanged(serial); }, Qt::QueuedConnection);
    }

    RegistryNode* node(std::uint32_t id)
    {
        for (auto& node : nodes)
            if (node->id == id) return node.get();
        return nullptr;
    }

    // Takes the channel count and rate from the node's properties. Text that does not parse gives
    // 0 and, like a value out of range, leaves the earlier one: "2" is taken as two channels, "65"
    // is ignored.
    static void onNodeInfo(void* data, const pw_node_info* info)
    {
        auto* node = static_cast<RegistryNode*>(data);
        if (!info || !info->props) return;
        bool changed = false;
        if (const char* channels = spa_dict_lookup(info->props, "audio.channels")) {
            const auto value = std::uint32_t(std::strtoul(channels, nullptr, 10));
            if (value > 0 && value <= maximumChannels && value != node->description.channels) {
                node->description.channels = value;
                changed = true;
            }
        }
        if (const char* rate = spa_dict_lookup(info->props, "audio.rate")) {
            const double value = std::strtod(rate, nullptr);
            if (value > 0 && value < 10'000'000 && value != node->description.sampleRate) {
                node->description.sampleRate = value;
                changed = true;
            }
        }
        if (changed) node->engine->postDeviceChanged(node->description.serial);
    }

    // Receives the params subscribed to in onGlobal(), first their current values and then
    // changes. Props carries the volumes, EnumFormat what the device can do and Format what it is
    // set to. Format therefore overrides the rate and channel count, while EnumFormat only fills
    // them in when they are unknown.
    static void onNodeParam(void* data, int, std::uint32_t id, std::uint32_t, std::uint32_t, const spa_pod* param)
    {
        auto* node = static_cast<RegistryNode*>(data);
        if (!param || !spa_pod_is_object(param)) return;
        const auto* object = reinterpret_cast<const spa_pod_object*>(param);
        bool changed = false;
        if (id == SPA_PARAM_Props) {
            if (const spa_pod_prop* prop = spa_pod_object_find_prop(object, nullptr, SPA_PROP_channelVolumes)) {
                float values[maximumChannels];
                // The copy stops at maximumChannels, so a longer array cannot overrun the buffer.
                // An array of another type gives a count of 0 and changes nothing.
                const std::uint32_t count = spa_pod_copy_array(&prop->value, SPA_TYPE_Float, values, maximumChannels);
                std::vector<float> volumes(values, values + count);
                if (count > 0 && volumes != node->volumes) {
                    node->volumes = std::move(volumes);
                    changed = true;
                }
            }
        } else if (id == SPA_PARAM_EnumFormat || id == SPA_PARAM_Format) {
            if (const spa_pod_prop* prop = spa_pod_object_find_prop(object, nullptr, SPA_FORMAT_AUDIO_rate)) {
                std::uint32_t choice = SPA_CHOICE_None;
                const std::vector<double> rates = podNumbers(&prop->value, &choice);
                if (!rates.empty()) {
                    if (id == SPA_PARAM_Format && rates.front() != node->description.sampleRate) {
                        node->description.sampleRate = rates.front();
                        changed = true;
                    }
                    if (id == SPA_PARAM_EnumFormat) {
                        // A range holding 48000, 44100, 192000 becomes [44100, 192000]. An enum
                        // holding 48000, 44100, 48000 drops the leading default and becomes
                        // [44100, 44100] and [48000, 48000]. Otherwise the first number stands
                        // alone, as with a plain 48000.
                        std::vector<AudioDeviceDescription::RateRange> ranges;
                        if (choice == SPA_CHOICE_Range && rates.size() >= 3)
                            ranges.push_back({rates[1], rates[2]});
                        else if (choice == SPA_CHOICE_Enum && rates.size() > 1)
                            for (std::size_t i = 1; i < rates.size(); ++i) ranges.push_back({rates[i], rates[i]});
                        else
                            ranges.push_back({rates.front(), rates.front()});
                        // A device lists one format per param: the rates of all of them stand.
                        for (const auto& range : ranges) {
                            auto& known = node->description.supportedRates;
                            // The same formats can be announced again, so exact repeats are
                            // dropped. Overlapping ranges are kept apart, not merged.
                            const bool seen = std::any_of(known.begin(), known.end(), [&](const auto& k) {
                                return k.minimum == range.minimum && k.maximum == range.maximum;
                            });
                            if (!seen) {
                                known.push_back(range);
                                changed = true;
                            }
                        }
                        // Until a rate is known the format's default serves; a later Format param
                        // replaces it.
                        if (node->description.sampleRate == 0) node->description.sampleRate = rates.front();
                    }
                }
            }
            if (const spa_pod_prop* prop = spa_pod_object_find_prop(object, nullptr, SPA_FORMAT_AUDIO_channels)) {
                std::uint32_t choice = SPA_CHOICE_None;
                const std::vector<double> channels = podNumbers(&prop->value, &choice);
                // A Format param sets the count, an EnumFormat only while it is 0: a listed format
                // with 8 channels does not displace a known 2.
                if (!channels.empty() && channels.front() >= 1 && channels.front() <= maximumChannels &&
                    (id == SPA_PARAM_Format || node->description.channels == 0)) {
                    node->description.channels = std::uint32_t(channels.front());
                    changed = true;
                }
            }
        }
        if (changed) node->engine->postDeviceChanged(node->description.serial);
    }

    // Called for objects that exist when the listener is attached and for those that appear later.
    // Binds the audio device nodes and one metadata object, and ignores the rest.
    static void onGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                         const spa_dict* props)
    {
        auto* engine = static_cast<Engine*>(data);
        if (!props) return;
        const std::string_view kind(type);
        if (kind == PW_TYPE_INTERFACE_Node) {
            const auto direction = directionOfClass(spa_dict_lookup(props, PW_KEY_MEDIA_CLASS));
            const char* name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
            if (!direction || !name) return;
            auto node = std::make_unique<RegistryNode>();
            node->engine = engine;
            node->id = id;
            const char* serial = spa_dict_lookup(props, PW_KEY_OBJECT_SERIAL);
            // Without a serial the global id has to do as the identity.
            node->description.serial = serial ? std::strtoull(serial, nullptr, 10) : id;
            node->description.uid = QString::fromUtf8(name);
            const char* description = spa_dict_lookup(props, PW_KEY_NODE_DESCRIPTION);
            node->description.name = description ? QString::fromUtf8(description) : node->description.uid;
            node->description.direction = *direction;
            // PipeWire keeps a pointer to the event table instead of copying it, so the table must
            // outlive the listeners. The same holds for metadataEvents below.
            static const pw_node_events nodeEvents = [] {
                pw_node_events e{};
                e.version = PW_VERSION_NODE_EVENTS;
                e.info = &Engine::onNodeInfo;
                e.param = &Engine::onNodeParam;
                return e;
            }();
            node->proxy = static_cast<pw_node*>(pw_registry_bind(engine->listener.registry(), id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
            if (node->proxy) {
                // The address passed here stays valid when the unique_ptr is moved into the list
                // below.
                pw_node_add_listener(node->proxy, &node->nodeListener, &nodeEvents, node.get());
                std::uint32_t ids[] = {SPA_PARAM_Props, SPA_PARAM_EnumFormat, SPA_PARAM_Format};
                pw_node_subscribe_params(node->proxy, ids, 3);
                // The daemon answers a sync after everything asked before it.
                node->readySeq = pw_core_sync(engine->connection.core(), PW_ID_CORE, 0);
            } else {
                // Without a proxy no params will come, so the node is listed with what the
                // registry said of it. The signal is only queued, and readers need the loop lock
                // held during this callback, so they find the node already appended.
                node->ready = true;
                engine->post(&AudioDeviceRegistry::devicesChanged);
            }
            engine->nodes.push_back(std::move(node));
        } else if (kind == PW_TYPE_INTERFACE_Metadata && !engine->metadata) {
            const char* name = spa_dict_lookup(props, PW_KEY_METADATA_NAME);
            // There can be several metadata objects; the default devices are kept in the one with
            // this name.
            if (!name || std::string_view(name) != "default") return;
            static const pw_metadata_events metadataEvents = [] {
                pw_metadata_events e{};
                e.version = PW_VERSION_METADATA_EVENTS;
                e.property = &Engine::onMetadataProperty;
                return e;
            }();
            engine->metadata = static_cast<pw_metadata*>(
                pw_registry_bind(engine->listener.registry(), id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
            // The pointer stays null, so another object of this name can still be bound.
            if (!engine->metadata) return;
            engine->metadataId = id;
            pw_metadata_add_listener(engine->metadata, &engine->metadataListener, &metadataEvents, engine);
        }
    }

    // The hook goes before the proxy, so no further event reaches a node that is about to be
    // freed. A second call does nothing.
    void destroyNode(RegistryNode& node)
    {
        if (!node.proxy) return;
        spa_hook_remove(&node.nodeListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(node.proxy));
        node.proxy = nullptr;
    }

    // Leaves the default names alone: onGlobalRemove() clears them with signals, close() without.
    void destroyMetadata()
    {
        if (!metadata) return;
        spa_hook_remove(&metadataListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(metadata));
        metadata = nullptr;
        metadataId = SPA_ID_INVALID;
    }

    static void onGlobalRemove(void* data, std::uint32_t id)
    {
        auto* engine = static_cast<Engine*>(data);
        if (id == engine->metadataId) {
            engine->destroyMetadata();
            // With the metadata gone no default is known. A name that was already empty gives no
            // signal.
            engine->setDefault(engine->defaultSource, {}, &AudioDeviceRegistry::defaultInputChanged);
            engine->setDefault(engine->defaultSink, {}, &AudioDeviceRegistry::defaultOutputChanged);
            return;
        }
        auto found = std::find_if(engine->nodes.begin(), engine->nodes.end(), [id](const auto& n) { return n->id == id; });
        if (found == engine->nodes.end()) return;
        // Read before the erase, which frees the node. A node that was never listed leaves without
        // a signal.
        const bool listed = (*found)->ready;
        engine->destroyNode(**found);
        engine->nodes.erase(found);
        if (listed) engine->post(&AudioDeviceRegistry::devicesChanged);
    }

    // Signals only a real change, so a default announced again with the same name stays quiet.
    void setDefault(QString& stored, const QString& value, void (AudioDeviceRegistry::*signal)())
    {
        if (stored == value) return;
        stored = value;
        post(signal);
    }

    static int onMetadataProperty(void* data, std::uint32_t subject, const char* key, const char*, const char* value)
    {
        auto* engine = static_cast<Engine*>(data);
        // Properties of the session as a whole have the core's id as their subject; those of other
        // objects are ignored.
        if (subject != PW_ID_CORE) return 0;
        // A null value removes the property. Like malformed JSON it gives an empty name, which
        // stands for no default.
        const QString name = value ? AudioDefaultMetadata::nodeName(QByteArray(value)) : QString();
        // A null key clears every property of the subject.
        const bool all = key == nullptr;
        // The null case is tested first because a string_view must not be built from a null key.
        if (all || std::string_view(key) == AudioDefaultMetadata::defaultSourceKey)
            engine->setDefault(engine->defaultSource, all ? QString() : name, &AudioDeviceRegistry::defaultInputChanged);
        if (all || std::string_view(key) == AudioDefaultMetadata::defaultSinkKey)
            engine->setDefault(engine->defaultSink, all ? QString() : name, &AudioDeviceRegistry::defaultOutputChanged);
        return 0;
    }

    // Serves two kinds of sync: the one sent for each node on binding, matched by its exact
    // number, and those of roundTrip().
    static void onDone(void* data, std::uint32_t id, int seq)
    {
        auto* engine = static_cast<Engine*>(data);
        if (id != PW_ID_CORE) return;
        for (auto& node : engine->nodes) {
            if (node->ready || node->readySeq != seq) continue;
            node->ready = true;
            engine->post(&AudioDeviceRegistry::devicesChanged);
        }
        engine->doneSeq = seq;
        // Wakes roundTrip(), which checks the number again since this answer may belong to a
        // node's sync.
        pw_thread_loop_signal(engine->connection.loop(), false);
    }

    static void onError(void* data, std::uint32_t id, int, int res, const char*)
    {
        auto* engine = static_cast<Engine*>(data);
        // Only a broken pipe on the core means the connection is lost; errors of single proxies
        // leave the list as it is.
        if (id != PW_ID_CORE || res != -EPIPE) return;
        // The daemon went away: nothing of what it announced stands any longer.
        engine->broken = true;
        if (!engine->nodes.empty()) engine->post(&AudioDeviceRegistry::devicesChanged);
        // Ends a running roundTrip() at once instead of letting it sit out its timeout.
        pw_thread_loop_signal(engine->connection.loop(), false);
    }

    // With the loop locked: one round trip to the daemon.
    void roundTrip()
    {
        if (broken) return;
        // The number to wait for is the one returned, which onDone() reports back, not the
        // argument passed in.
        const int seq = pw_core_sync(connection.core(), PW_ID_CORE, ++syncSeq);
        // Waiting releases the loop lock, which lets the callbacks run. Each wake-up for an
        // earlier sync starts a new wait of up to 5 seconds. A timeout gives up quietly and keeps
        // what has arrived.
        while (doneSeq < seq && !broken) {
            if (pw_thread_loop_timed_wait(connection.loop(), 5) != 0) break;
        }
    }

    // Proxies and listener are taken down with the loop locked and the connection still open,
    // because they belong to it. The inner scope releases the lock before the connection itself is
    // closed.
    void close()
    {
        if (connection.isOpen()) {
            PipeWireConnection::Lock lock(connection);
            for (auto& node : nodes) destroyNode(*node);
            destroyMetadata();
            listener.detach();
        }
        connection.close();
        // The hooks live inside the nodes, so the nodes may be freed only after destroyNode() has
        // unlinked them.
        nodes.clear();
        defaultSource.clear();
        defaultSink.clear();
        broken = false;
    }
};

AudioDeviceRegistry& AudioDeviceRegistry::shared()
{
    // Created once, by whichever thread comes first, and never deleted. An object can only be
    // moved by the thread it lives in, so the move happens here, in the creating thread.
    static AudioDeviceRegistry* registry = [] {
        auto* made = new AudioDeviceRegistry;
        // Its signals are queued to the main thread whichever thread used it first.
        if (QCoreApplication::instance() && made->thread() != QCoreApplication::instance()->thread())
            made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    // Each use checks the connection, so a restarted daemon is picked up without a separate call.
    registry->connect();
    return *registry;
}

AudioDeviceRegistry::AudioDeviceRegistry() : engine_(std::make_unique<Engine>()) { engine_->owner = this; }

AudioDeviceRegistry::~AudioDeviceRegistry()
{
    std::lock_guard access(engine_->access);
    engine_->close();
}

// Returns at once when the connection is intact; otherwise drops the old state and starts over.
// Blocks during the round trips, so it must not run on the loop thread.
bool AudioDeviceRegistry::connect()
{
    Engine& e = *engine_;
    std::lock_guard access(e.access);
    if (e.connection.isOpen()) {
        // The flag is written on the loop thread, hence the lock. Its scope ends before close()
        // below.
        PipeWireConnection::Lock lock(e.connection);
        if (!e.broken) return true;
    }
    const auto now = std::chrono::steady_clock::now();
    // A default time point means no failure is on record. After a failure at 10.0 s, a call at
    // 10.4 s returns false without trying, and one at 11.0 s tries again.
    if (e.lastFailure != std::chrono::steady_clock::time_point{} && now - e.lastFailure < std::chrono::seconds(1)) return false;
    e.close();
    if (!e.connection.open("vantle-audio-devices")) {
        e.lastFailure = now;
        return false;
    }
    e.lastFailure = {};
    // Held while attaching, so the callbacks start only once roundTrip() waits and gives up the
    // lock.
    PipeWireConnection::Lock lock(e.connection);
    e.listener.attach(e.connection.core(), {&Engine::onGlobal, &Engine::onGlobalRemove, &Engine::onDone, &Engine::onError},
                      &e);
    // The first trip brings the globals, the second what their proxies were asked.
    e.roundTrip();
    e.roundTrip();
    // A timeout alone still counts as connected; the device list may then be filling.
    return !e.broken;
}

bool AudioDeviceRegistry::isConnected() const
{
    std::lock_guard access(engine_->access);
    if (!engine_->connection.isOpen()) return false;
    PipeWireConnection::Lock lock(engine_->connection);
    return !engine_->broken;
}

// Waits for pending announcements: the first trip may bring new nodes, the second the answers to
// what was asked of them. Does not reconnect.
void AudioDeviceRegistry::sync()
{
    std::lock_guard access(engine_->access);
    if (!engine_->connection.isOpen()) return;
    PipeWireConnection::Lock lock(engine_->connection);
    engine_->roundTrip();
    engine_->roundTrip();
}

// An empty list can mean no devices, no connection or a broken one; isConnected() tells them
// apart.
std::vector<AudioDeviceDescription> AudioDeviceRegistry::devices()
{
    std::lock_guard access(engine_->access);
    std::vector<AudioDeviceDescription> list;
    if (!engine_->connection.isOpen()) return list;
    PipeWireConnection::Lock lock(engine_->connection);
    if (engine_->broken) return list;
    for (const auto& node : engine_->nodes)
        if (node->ready) list.push_back(node->description);
    return list;
}

// Should two listed nodes share a name, the first in registry order wins.
std::optional<AudioDeviceDescription> AudioDeviceRegistry::deviceWithUID(const QString& uid)
{
    for (auto& device : devices())
        if (device.uid == uid) return device;
    return std::nullopt;
}

// Searches the listed devices only, so a node still waiting for its first answers is not found.
std::optional<AudioDeviceDescription> AudioDeviceRegistry::deviceWithSerial(std::uint64_t serial)
{
    for (auto& device : devices())
        if (device.serial == serial) return device;
    return std::nullopt;
}

// The name comes from the metadata alone, so devices() need not contain a device that matches it.
QString AudioDeviceRegistry::defaultInputUID()
{
    std::lock_guard access(engine_->access);
    if (!engine_->connection.isOpen()) return {};
    PipeWireConnection::Lock lock(engine_->connection);
    return engine_->defaultSource;
}

QString AudioDeviceRegistry::defaultOutputUID()
{
    std::lock_guard access(engine_->access);
    if (!engine_->connection.isOpen()) return {};
    PipeWireConnection::Lock lock(engine_->connection);
    return engine_->defaultSink;
}

// Name and list are read under separate locks, so a device that disappears in between gives
// nothing.
std::optional<AudioDeviceDescription> AudioDeviceRegistry::defaultDevice(AudioDeviceDescription::Direction direction)
{
    const QString uid = direction == AudioDeviceDescription::Direction::input ? defaultInputUID() : defaultOutputUID();
    if (uid.isEmpty()) return std::nullopt;
    auto device = deviceWithUID(uid);
    // The metadata may name a node of the other direction, which is not accepted as the default
    // for this one.
    if (device && device->direction != direction) return std::nullopt;
    return device;
}

// Also finds nodes not listed yet. Empty for an unknown serial, a closed connection or volumes not
// reported so far.
std::vector<float> AudioDeviceRegistry::channelVolumes(std::uint64_t serial)
{
    std::lock_guard access(engine_->access);
    if (!engine_->connection.isOpen()) return {};
    PipeWireConnection::Lock lock(engine_->connection);
    for (const auto& node : engine_->nodes)
        if (node->description.serial == serial) return node->volumes;
    return {};
}

// Sets all channels to the same factor, which levels out any balance between them. True means the
// request was sent; the stored volumes change only when the daemon reports new Props.
bool AudioDeviceRegistry::setVolume(std::uint64_t serial, float linear)
{
    std::lock_guard access(engine_->access);
    // NaN has to be refused here, since clamping would let it through.
    if (!engine_->connection.isOpen() || !std::isfinite(linear)) return false;
    linear = std::clamp(linear, 0.0f, 1.0f);
    PipeWireConnection::Lock lock(engine_->connection);
    for (const auto& node : engine_->nodes) {
        if (node->description.serial != serial || !node->proxy) continue;
        // Prefers the number of volumes the node reported, then its channel count, and at least 1:
        // with no volumes and 2 channels, two values are sent.
        std::uint32_t count = std::uint32_t(node->volumes.size());
        if (count == 0) count = node->description.channels;
        count = std::clamp<std::uint32_t>(count, 1, maximumChannels);
        float values[maximumChannels];
        std::fill(values, values + count, linear);
        std::uint8_t storage[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
        auto* pod = static_cast<spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props, SPA_PROP_channelVolumes,
            SPA_POD_Array(sizeof(float), SPA_TYPE_Float, count, values)));
        return pw_node_set_param(node->proxy, SPA_PARAM_Props, 0, pod) >= 0;
    }
    return false;
}

// Cube root, so that slider steps sound more even: linear 0.125 gives 0.5. Negative and non-finite
// input gives 0, and results stop at 1.
float AudioDeviceRegistry::userVolumeFromLinear(float linear)
{
    if (!std::isfinite(linear) || linear <= 0) return 0;
    return std::min(1.0f, std::cbrt(linear));
}

// The inverse within 0 to 1: 0.5 gives 0.125. Volumes above 1 count as 1, while infinity and NaN
// give 0.
float AudioDeviceRegistry::linearFromUserVolume(float volume)
{
    if (!std::isfinite(volume) || volume <= 0) return 0;
    volume = std::min(volume, 1.0f);
    return volume * volume * volume;
}

} // namespace vantle
