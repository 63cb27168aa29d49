#include "platform/capture/ApplicationAudioCapture.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/utils/dict.h>

#include <cstring>
#include <mutex>

namespace vantle {

namespace {
std::once_flag pipewireInit;
}

struct ApplicationAudioCapture::State {
    std::int64_t processId;
    SampleHandler handler;
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    spa_hook registryListener{};

    struct Capture {
        State* owner = nullptr;
        pw_stream* stream = nullptr;
        spa_hook listener{};
    };
    std::map<std::uint32_t, std::unique_ptr<Capture>> captures;   // by the application's node id

    void addCapture(std::uint32_t nodeId, const std::string& serial);
    void removeCapture(std::uint32_t nodeId);
    void teardown();
};

bool ApplicationAudioCapture::isOutputOf(const Node& node, std::int64_t processId)
{
    const auto mediaClass = node.properties.find(PW_KEY_MEDIA_CLASS);
    const auto pid = node.properties.find(PW_KEY_APP_PROCESS_ID);
    if (mediaClass == node.properties.end() || pid == node.properties.end()) return false;
    if (mediaClass->second != "Stream/Output/Audio") return false;
    try {
        size_t used = 0;
        const long long value = std::stoll(pid->second, &used);
        return used == pid->second.size() && value == processId && processId > 0;
    } catch (...) {
        return false;
    }
}

namespace {

void onProcess(void* data)
{
    auto* capture = static_cast<ApplicationAudioCapture::State::Capture*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(capture->stream);
    if (!buffer) return;
    spa_buffer* spa = buffer->buffer;
    if (spa->n_datas > 0 && spa->datas[0].data && spa->datas[0].chunk) {
        const spa_chunk* chunk = spa->datas[0].chunk;
        const auto* samples = reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(spa->datas[0].data) +
                                                             chunk->offset % spa->datas[0].maxsize);
        const int frames = int(std::min(chunk->size, spa->datas[0].maxsize) / (sizeof(float) * ApplicationAudioCapture::channelCount));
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

void onGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t, const spa_dict* props)
{
    auto* state = static_cast<ApplicationAudioCapture::State*>(data);
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || !props) return;
    ApplicationAudioCapture::Node node{id, {}};
    const spa_dict_item* item;
    spa_dict_for_each(item, props) node.properties[item->key] = item->value ? item->value : "";
    if (!ApplicationAudioCapture::isOutputOf(node, state->processId)) return;
    const auto serial = node.properties.find(PW_KEY_OBJECT_SERIAL);
    state->addCapture(id, serial != node.properties.end() ? serial->second : std::to_string(id));
}

void onGlobalRemove(void* data, std::uint32_t id)
{
    static_cast<ApplicationAudioCapture::State*>(data)->removeCapture(id);
}

const pw_registry_events registryEvents = [] {
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global = onGlobal;
    events.global_remove = onGlobalRemove;
    return events;
}();

} // namespace

void ApplicationAudioCapture::State::addCapture(std::uint32_t nodeId, const std::string& serial)
{
    if (captures.contains(nodeId)) return;
    auto capture = std::make_unique<Capture>();
    capture->owner = this;
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                                             PW_KEY_MEDIA_ROLE, "Production", PW_KEY_TARGET_OBJECT, serial.c_str(),
                                             PW_KEY_NODE_NAME, "vantle-application-audio", nullptr);
    capture->stream = pw_stream_new(core, "Application audio", props);
    if (!capture->stream) return;
    pw_stream_add_listener(capture->stream, &capture->listener, &streamEvents, capture.get());
    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    spa_audio_info_raw info{};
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

void ApplicationAudioCapture::State::removeCapture(std::uint32_t nodeId)
{
    const auto found = captures.find(nodeId);
    if (found == captures.end()) return;
    spa_hook_remove(&found->second->listener);
    pw_stream_destroy(found->second->stream);
    captures.erase(found);
}

void ApplicationAudioCapture::State::teardown()
{
    if (!loop) return;
    pw_thread_loop_lock(loop);
    while (!captures.empty()) removeCapture(captures.begin()->first);
    if (registry) {
        spa_hook_remove(&registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        registry = nullptr;
    }
    pw_thread_loop_unlock(loop);
    pw_thread_loop_stop(loop);
    if (core) pw_core_disconnect(core);
    if (context) pw_context_destroy(context);
    pw_thread_loop_destroy(loop);
    loop = nullptr;
    core = nullptr;
    context = nullptr;
}

ApplicationAudioCapture::ApplicationAudioCapture(std::int64_t processId, SampleHandler handler)
    : state_(std::make_unique<State>())
{
    state_->processId = processId;
    state_->handler = std::move(handler);
}

ApplicationAudioCapture::~ApplicationAudioCapture() { stop(); }

std::optional<QString> ApplicationAudioCapture::start()
{
    if (state_->loop) return std::nullopt;
    std::call_once(pipewireInit, [] { pw_init(nullptr, nullptr); });
    State& s = *state_;
    s.loop = pw_thread_loop_new("vantle-app-audio", nullptr);
    if (!s.loop) return QStringLiteral("Cannot make the PipeWire loop");
    s.context = pw_context_new(pw_thread_loop_get_loop(s.loop), nullptr, 0);
    if (!s.context) {
        s.teardown();
        return QStringLiteral("Cannot make a PipeWire context");
    }
    if (pw_thread_loop_start(s.loop) < 0) {
        s.teardown();
        return QStringLiteral("Cannot start the PipeWire loop");
    }
    pw_thread_loop_lock(s.loop);
    s.core = pw_context_connect(s.context, nullptr, 0);
    if (!s.core) {
        pw_thread_loop_unlock(s.loop);
        s.teardown();
        return QStringLiteral("No PipeWire daemon to capture application audio from");
    }
    s.registry = pw_core_get_registry(s.core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(s.registry, &s.registryListener, &registryEvents, &s);
    pw_thread_loop_unlock(s.loop);
    return std::nullopt;
}

void ApplicationAudioCapture::stop() { state_->teardown(); }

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
