/*
 * Finds the output stream nodes of one process in the PipeWire graph and opens a recording stream
 * for each match. start() sets up a loop thread, a core connection, a pidfd watch and a registry
 * listener; after that the loop's callbacks drive the work. onGlobal() collects nodes and clients,
 * consider() picks the matches, addCapture() connects a stream and onProcess() hands its samples
 * on. settle() switches between waiting and capturing, while end() is final until stop(). The maps
 * are shared with the loop thread, so they are touched under its lock or in its callbacks.
 */
#include "platform/capture/ApplicationAudioCapture.h"

#include "platform/media/PipeWireContextShutdown.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/utils/dict.h>
#include <spa/utils/result.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace vantle {

namespace {

std::once_flag pipewireInit;

// Gives 0 for text that is not wholly a positive number: "4242" gives 4242, "42x" is used up only
// to its second character and gives 0, and so does "-5". Empty or too large text makes stoll
// throw, which also ends as 0.
std::int64_t parseProcessId(const std::string& text)
{
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        return used == text.size() && value > 0 ? value : 0;
    } catch (...) {
        return 0;
    }
}

// Copies the dictionary, because PipeWire lends it only for the callback while candidates are kept
// longer. A null dictionary gives an empty map.
std::map<std::string, std::string> propertiesOf(const spa_dict* props)
{
    std::map<std::string, std::string> properties;
    const spa_dict_item* item;
    if (props) spa_dict_for_each(item, props) properties[item->key] = item->value ? item->value : "";
    return properties;
}

} // namespace

struct ApplicationAudioCapture::Session {
    std::int64_t processId;
    SampleHandler handler;
    StateHandler stateHandler;
    std::atomic<ApplicationAudioCapture::State> state{ApplicationAudioCapture::State::stopped};

    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    spa_hook coreListener{};
    pw_registry* registry = nullptr;
    spa_hook registryListener{};
    spa_source* exitWatch = nullptr;   // the process's pidfd, readable once it has exited

    // Lives on the heap because PipeWire keeps the addresses of the hook and of the Capture as
    // callback data; neither may move when the entry goes into the map.
    struct Capture {
        Session* owner = nullptr;
        pw_stream* stream = nullptr;
        spa_hook listener{};
    };
    std::map<std::uint32_t, std::unique_ptr<Capture>> captures;   // by the application's node id

    // Audio output streams of anyone, kept until their client is known.
    struct Candidate {
        Node node;
        std::uint32_t clientId = 0;
    };
    std::map<std::uint32_t, Candidate> candidates;        // by node id
    std::map<std::uint32_t, std::int64_t> clientProcesses;   // client id -> process id

    void consider(const Candidate& candidate);
    void addCapture(std::uint32_t nodeId, const std::string& serial);
    void removeCapture(std::uint32_t nodeId);
    void set(ApplicationAudioCapture::State next);
    void settle();
    void end(ApplicationAudioCapture::State last);
    void teardown();
};

// The test for a positive processId matters for the last line: an unknown client comes in as 0 and
// would otherwise equal a processId of 0. A node that carries a process id is judged by that
// alone, so an unreadable one gives false even when the client matches.
bool ApplicationAudioCapture::isOutputOf(const Node& node, std::int64_t processId, std::int64_t clientProcessId)
{
    if (processId <= 0) return false;
    const auto mediaClass = node.properties.find(PW_KEY_MEDIA_CLASS);
    if (mediaClass == node.properties.end() || mediaClass->second != "Stream/Output/Audio") return false;
    const auto pid = node.properties.find(PW_KEY_APP_PROCESS_ID);
    // A node that names a process is that process's, whoever made it (the PulseAudio
    // layer makes the nodes of all its clients).
    if (pid != node.properties.end()) return parseProcessId(pid->second) == processId;
    return clientProcessId == processId;
}

std::int64_t ApplicationAudioCapture::processIdOf(const std::map<std::string, std::string>& clientProperties)
{
    for (const char* key : {PW_KEY_SEC_PID, PW_KEY_APP_PROCESS_ID}) {
        const auto found = clientProperties.find(key);
        if (found != clientProperties.end())
            if (const std::int64_t pid = parseProcessId(found->second)) return pid;
    }
    return 0;
}

namespace {

using Shared = ApplicationAudioCapture::Session;

// Runs on PipeWire's real-time data thread (PW_STREAM_FLAG_RT_PROCESS), so the handler should not
// block. Each node's frames arrive in calls of their own, unmixed and without the node's id. A
// dequeued buffer is queued back even when it holds nothing usable, or the stream would run out of
// buffers.
void onProcess(void* data)
{
    auto* capture = static_cast<Shared::Capture*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(capture->stream);
    if (!buffer) return;
    spa_buffer* spa = buffer->buffer;
    if (spa->n_datas > 0 && spa->datas[0].data && spa->datas[0].chunk) {
        const spa_data& d = spa->datas[0];
        // Keeps the read inside the mapped block whatever the chunk says. With maxsize 4096,
        // offset 5000 and size 4096, the offset wraps to 904 and the size is cut to 3192 bytes,
        // which at 8 bytes a stereo frame is 399 frames.
        const std::uint32_t offset = std::min(d.chunk->offset % std::max(d.maxsize, 1u), d.maxsize);
        const std::uint32_t size = std::min(d.chunk->size, d.maxsize - offset);
        const auto* samples = reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(d.data) + offset);
        const int frames = int(size / (sizeof(float) * ApplicationAudioCapture::channelCount));
        if (frames > 0 && capture->owner->handler) capture->owner->handler(samples, frames);
    }
    pw_stream_queue_buffer(capture->stream, buffer);
}

const pw_stream_events streamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.process = onProcess;
    return events;
}();

// Works for nodes and clients announced in either order. A node is stored and judged at once with
// what is known; when its client turns up later, the stored nodes of that client are judged again.
// A second match changes nothing, since addCapture() skips ids it already has.
void onGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t, const spa_dict* props)
{
    auto* state = static_cast<Shared*>(data);
    if (std::strcmp(type, PW_TYPE_INTERFACE_Client) == 0) {
        const std::int64_t pid = ApplicationAudioCapture::processIdOf(propertiesOf(props));
        state->clientProcesses[id] = pid;
        if (pid != state->processId) return;
        for (const auto& [nodeId, candidate] : state->candidates)
            if (candidate.clientId == id) state->consider(candidate);
        return;
    }
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || !props) return;
    Shared::Candidate candidate;
    candidate.node = ApplicationAudioCapture::Node{id, propertiesOf(props)};
    const auto mediaClass = candidate.node.properties.find(PW_KEY_MEDIA_CLASS);
    if (mediaClass == candidate.node.properties.end() || mediaClass->second != "Stream/Output/Audio") return;
    const auto client = candidate.node.properties.find(PW_KEY_CLIENT_ID);
    if (client != candidate.node.properties.end()) candidate.clientId = std::uint32_t(parseProcessId(client->second));
    state->candidates[id] = candidate;
    state->consider(candidate);
}

void onGlobalRemove(void* data, std::uint32_t id)
{
    auto* state = static_cast<Shared*>(data);
    state->candidates.erase(id);
    state->clientProcesses.erase(id);
    state->removeCapture(id);
    state->settle();
}

const pw_registry_events registryEvents = [] {
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global = onGlobal;
    events.global_remove = onGlobalRemove;
    return events;
}();

void onCoreError(void* data, std::uint32_t id, int, int res, const char*)
{
    // The connection itself broke: the daemon is gone.
    if (id == PW_ID_CORE && res == -EPIPE) static_cast<Shared*>(data)->end(ApplicationAudioCapture::State::failed);
}

const pw_core_events coreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = onCoreError;
    return events;
}();

void onProcessExit(void* data, int, std::uint32_t)
{
    static_cast<Shared*>(data)->end(ApplicationAudioCapture::State::ended);
}

int openProcessWatch(std::int64_t pid)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

void ApplicationAudioCapture::Session::consider(const Candidate& candidate)
{
    // A client not announced yet counts as process 0, so until then only a node naming its own
    // process can match; the others wait in candidates for onGlobal().
    const auto client = clientProcesses.find(candidate.clientId);
    const std::int64_t clientPid = client != clientProcesses.end() ? client->second : 0;
    if (!ApplicationAudioCapture::isOutputOf(candidate.node, processId, clientPid)) return;
    // The serial is the better target because PipeWire reuses the ids of removed objects but not
    // their serials; the id is the fallback.
    const auto serial = candidate.node.properties.find(PW_KEY_OBJECT_SERIAL);
    addCapture(candidate.node.id,
               serial != candidate.node.properties.end() ? serial->second : std::to_string(candidate.node.id));
    settle();
}

void ApplicationAudioCapture::Session::addCapture(std::uint32_t nodeId, const std::string& serial)
{
    // A node can be considered more than once, and a late announcement must not open a stream
    // after end() has removed them all.
    if (captures.contains(nodeId) || state == State::ended || state == State::failed) return;
    auto capture = std::make_unique<Capture>();
    capture->owner = this;
    // Linked to that node only: when it goes, the stream must not be moved to a default
    // source (a microphone) by the session manager.
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                                             PW_KEY_MEDIA_ROLE, "Production", PW_KEY_TARGET_OBJECT, serial.c_str(),
                                             PW_KEY_NODE_DONT_RECONNECT, "true", PW_KEY_NODE_NAME,
                                             "vantle-application-audio", nullptr);
    capture->stream = pw_stream_new(core, "Application audio", props);
    if (!capture->stream) return;
    pw_stream_add_listener(capture->stream, &capture->listener, &streamEvents, capture.get());
    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    spa_audio_info_raw info{};
    // This single format is the only one offered, so PipeWire converts what the application plays
    // and onProcess() can count on interleaved frames of two floats.
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = sampleRate;
    info.channels = channelCount;
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    pw_stream_connect(capture->stream, PW_DIRECTION_INPUT, PW_ID_ANY,
                      pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS),
                      params, 1);
    captures.emplace(nodeId, std::move(capture));
}

void ApplicationAudioCapture::Session::removeCapture(std::uint32_t nodeId)
{
    const auto found = captures.find(nodeId);
    if (found == captures.end()) return;
    // The listener goes before the stream, and both before the erase, which frees the hook and the
    // Capture that onProcess() works on.
    spa_hook_remove(&found->second->listener);
    pw_stream_destroy(found->second->stream);
    captures.erase(found);
}

void ApplicationAudioCapture::Session::set(State next)
{
    if (state.exchange(next) != next && stateHandler) stateHandler(next);
}

void ApplicationAudioCapture::Session::settle()
{
    // Leaves stopped, ended and failed alone, so a node removed after the end cannot bring the
    // state back to waiting.
    if (state == State::waiting || state == State::capturing) set(captures.empty() ? State::waiting : State::capturing);
}

// On PipeWire's thread: nothing more will be captured.
void ApplicationAudioCapture::Session::end(State last)
{
    // The first reason stays: a daemon lost after the process exited does not turn ended into
    // failed. The captures go before set(), so the handler hears of the end with no stream left.
    if (state == State::ended || state == State::failed || state == State::stopped) return;
    while (!captures.empty()) removeCapture(captures.begin()->first);
    if (exitWatch) {
        pw_loop_destroy_source(pw_thread_loop_get_loop(loop), exitWatch);
        exitWatch = nullptr;
    }
    set(last);
}

// Undoes start() from whatever point it reached. Listeners and the registry proxy are removed
// under the lock, but the thread is stopped unlocked, because pw_thread_loop_stop() waits for it
// and it may need the lock to finish. For the same reason this must not run on the loop's own
// thread. The core, context and loop are taken down only once that thread is gone.
void ApplicationAudioCapture::Session::teardown()
{
    if (!loop) return;
    pw_thread_loop_lock(loop);
    while (!captures.empty()) removeCapture(captures.begin()->first);
    candidates.clear();
    clientProcesses.clear();
    if (exitWatch) {
        pw_loop_destroy_source(pw_thread_loop_get_loop(loop), exitWatch);
        exitWatch = nullptr;
    }
    if (registry) {
        spa_hook_remove(&registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        registry = nullptr;
    }
    if (core) spa_hook_remove(&coreListener);
    pw_thread_loop_unlock(loop);
    pw_thread_loop_stop(loop);
    if (core) pw_core_disconnect(core);
    PipeWireContextShutdown::destroy(context);
    pw_thread_loop_destroy(loop);
    loop = nullptr;
    core = nullptr;
    context = nullptr;
}

ApplicationAudioCapture::ApplicationAudioCapture(std::int64_t processId, SampleHandler handler)
    : state_(std::make_unique<Session>())
{
    state_->processId = processId;
    state_->handler = std::move(handler);
}

ApplicationAudioCapture::~ApplicationAudioCapture() { stop(); }

void ApplicationAudioCapture::setStateHandler(StateHandler handler) { state_->stateHandler = std::move(handler); }

std::optional<QString> ApplicationAudioCapture::start()
{
    // A session that ended or failed still has its loop, so stop() has to come before another
    // start() can take effect.
    if (state_->loop) return std::nullopt;
    std::call_once(pipewireInit, [] { pw_init(nullptr, nullptr); });
    Session& s = *state_;
    // Watched from the start, so an exit between here and the first node is not missed.
    const int exitFd = s.processId > 0 ? openProcessWatch(s.processId) : -1;
    if (exitFd < 0 && errno == ESRCH) return QStringLiteral("No running process %1").arg(s.processId);
    if (s.processId <= 0) return QStringLiteral("No process to capture the audio of");
    s.loop = pw_thread_loop_new("vantle-app-audio", nullptr);
    // For failures before the exit watch exists, while the descriptor still belongs to start().
    // The loop must be unlocked by then, as teardown() stops its thread.
    const auto fail = [&](const QString& reason) {
        if (exitFd >= 0) ::close(exitFd);
        s.teardown();
        return reason;
    };
    if (!s.loop) return fail(QStringLiteral("Cannot make the PipeWire loop"));
    s.context = pw_context_new(pw_thread_loop_get_loop(s.loop), nullptr, 0);
    if (!s.context) return fail(QStringLiteral("Cannot make a PipeWire context"));
    if (pw_thread_loop_start(s.loop) < 0) return fail(QStringLiteral("Cannot start the PipeWire loop"));
    // The loop thread already runs, so the remaining set-up holds the lock: no registry event or
    // exit is handled before the fields are in place and waiting is reported.
    pw_thread_loop_lock(s.loop);
    s.core = pw_context_connect(s.context, nullptr, 0);
    if (!s.core) {
        pw_thread_loop_unlock(s.loop);
        return fail(QStringLiteral("No PipeWire daemon to capture application audio from"));
    }
    pw_core_add_listener(s.core, &s.coreListener, &coreEvents, &s);
    s.set(State::waiting);
    // Without pidfds (old kernels) the capture still runs; only the exit goes unnoticed
    // beyond the streams going away.
    if (exitFd >= 0)
        s.exitWatch = pw_loop_add_io(pw_thread_loop_get_loop(s.loop), exitFd, SPA_IO_IN, true, onProcessExit, &s);
    s.registry = pw_core_get_registry(s.core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(s.registry, &s.registryListener, &registryEvents, &s);
    pw_thread_loop_unlock(s.loop);
    return std::nullopt;
}

void ApplicationAudioCapture::stop()
{
    state_->teardown();
    state_->state = State::stopped;
}

ApplicationAudioCapture::State ApplicationAudioCapture::state() const { return state_->state.load(); }

std::vector<std::uint32_t> ApplicationAudioCapture::capturedNodes() const
{
    std::vector<std::uint32_t> nodes;
    if (!state_->loop) return nodes;
    pw_thread_loop_lock(state_->loop);
    for (const auto& [id, capture] : state_->captures) nodes.push_back(id);
    pw_thread_loop_unlock(state_->loop);
    return nodes;
}

} // namespace vantle
