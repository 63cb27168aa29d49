/*
 * Brings up a PipeWire client in the order loop, context, core, and sets core_ last, so a non-null
 * core_ means the whole chain is up. While the loop runs, calls into PipeWire hold its lock,
 * because the loop's thread dispatches events at the same time. Listing nodes turns the
 * asynchronous registry into a blocking call: callbacks on the loop's thread fill a scan on the
 * caller's stack and signal the waiting caller.
 */
#include "platform/media/PipeWireConnection.h"

#include "platform/media/PipeWireContextShutdown.h"

#include <pipewire/pipewire.h>
#include <spa/utils/dict.h>

#include <cstdlib>
#include <fcntl.h>
#include <ctime>
#include <mutex>

namespace vantle {

namespace {

QString dictValue(const spa_dict* props, const char* key)
{
    const char* value = props ? spa_dict_lookup(props, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// What one registry round trip collects.
struct NodeScan {
    pw_thread_loop* loop = nullptr;
    std::vector<PipeWireConnection::Node> nodes;
    // Number of the sync whose reply ends the scan; onDone ignores replies to other syncs.
    int syncSeq = -1;
    bool done = false;

    static void onGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                         const spa_dict* props)
    {
        if (std::string_view(type) != PW_TYPE_INTERFACE_Node) return;
        auto* scan = static_cast<NodeScan*>(data);
        PipeWireConnection::Node node;
        node.id = id;
        // A node without a serial yields an empty string, which parses to 0, the value
        // makeCaptureStream takes as no target; "57" gives 57.
        node.serial = std::strtoull(dictValue(props, PW_KEY_OBJECT_SERIAL).toLatin1().constData(), nullptr, 10);
        node.name = dictValue(props, PW_KEY_NODE_NAME);
        node.description = dictValue(props, PW_KEY_NODE_DESCRIPTION);
        node.mediaClass = dictValue(props, PW_KEY_MEDIA_CLASS);
        scan->nodes.push_back(std::move(node));
    }
    static void onDone(void* data, std::uint32_t id, int seq)
    {
        auto* scan = static_cast<NodeScan*>(data);
        if (id != PW_ID_CORE || seq != scan->syncSeq) return;
        scan->done = true;
        pw_thread_loop_signal(scan->loop, false);
    }
    // An error on the core also ends the wait, so nodes() returns what it has gathered so far
    // instead of sitting out its timeout.
    static void onError(void* data, std::uint32_t id, int, int, const char*)
    {
        auto* scan = static_cast<NodeScan*>(data);
        if (id != PW_ID_CORE) return;
        scan->done = true;
        pw_thread_loop_signal(scan->loop, false);
    }
};

} // namespace

PipeWireConnection::~PipeWireConnection() { close(); }

bool PipeWireConnection::open(const char* threadName, DataThread dataThread)
{
    return connect(threadName, -1, dataThread);
}

bool PipeWireConnection::openRemote(const char* threadName, int remoteFd)
{
    // connect() reads a negative descriptor as a request for the session's own daemon, so without
    // this check a bad remote would silently open the wrong connection.
    if (remoteFd < 0) return false;
    return connect(threadName, remoteFd, DataThread::ordinary);
}

bool PipeWireConnection::connect(const char* threadName, int remoteFd, DataThread dataThread)
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
    close();
    loop_ = pw_thread_loop_new(threadName, nullptr);
    if (!loop_) return false;
    // The configuration PipeWire's real-time clients load adds its rt module, which raises
    // the data loop's thread as the loop starts; the context owns the properties.
    pw_properties* properties =
        dataThread == DataThread::realTime ? pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr) : nullptr;
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_), properties, 0);
    // A PipeWire without that configuration file still connects, with an ordinary thread.
    if (!context_ && properties) context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
    if (!context_ || pw_thread_loop_start(loop_) != 0) {
        close();
        return false;
    }
    // PipeWire takes over the descriptor it connects on, so it gets a copy of its own.
    const int fd = remoteFd >= 0 ? fcntl(remoteFd, F_DUPFD_CLOEXEC, 3) : -1;
    if (remoteFd >= 0 && fd < 0) {
        close();
        return false;
    }
    pw_thread_loop_lock(loop_);
    core_ = fd >= 0 ? pw_context_connect_fd(context_, fd, nullptr, 0) : pw_context_connect(context_, nullptr, 0);
    pw_thread_loop_unlock(loop_);
    // Comes after the unlock because close() joins the loop's thread, which may need the lock to
    // finish.
    if (!core_) close();
    return core_ != nullptr;
}

void PipeWireConnection::close()
{
    // Stopping joins the loop's thread, so the core and context go without a lock and with no
    // callbacks running. The caller must therefore neither be on that thread nor hold its lock.
    // Each step tolerates null, since connect() also ends here after a partial setup.
    if (loop_) pw_thread_loop_stop(loop_);
    if (core_) pw_core_disconnect(core_);
    PipeWireContextShutdown::destroy(context_);
    // Last, because the context was built on this loop.
    if (loop_) pw_thread_loop_destroy(loop_);
    core_ = nullptr;
    context_ = nullptr;
    loop_ = nullptr;
}

std::vector<PipeWireConnection::Node> PipeWireConnection::nodes()
{
    if (!core_) return {};
    NodeScan scan;
    scan.loop = loop_;
    spa_hook registryListener{}, coreListener{};
    // Listeners keep a pointer to their event table, hence the static storage.
    static const pw_registry_events registryEvents = [] {
        pw_registry_events events{};
        events.version = PW_VERSION_REGISTRY_EVENTS;
        events.global = &NodeScan::onGlobal;
        return events;
    }();
    static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.done = &NodeScan::onDone;
        events.error = &NodeScan::onError;
        return events;
    }();

    pw_thread_loop_lock(loop_);
    pw_registry* registry = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(registry, &registryListener, &registryEvents, &scan);
    pw_core_add_listener(core_, &coreListener, &coreEvents, &scan);
    // The daemon answers in order, so the reply to this sync arrives after the globals that the
    // registry request triggered. The lock is still held here, so onDone cannot run before syncSeq
    // is stored.
    scan.syncSeq = pw_core_sync(core_, PW_ID_CORE, 0);
    while (!scan.done) {
        // Waiting releases the lock so the callbacks can run, and takes it again before returning.
        // After five seconds without a signal the scan gives up and the list may be partial.
        if (pw_thread_loop_timed_wait(loop_, 5) != 0) break;
    }
    // Both hooks and the scan live on this stack frame, so they are unhooked under the lock before
    // it ends.
    spa_hook_remove(&coreListener);
    spa_hook_remove(&registryListener);
    pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    pw_thread_loop_unlock(loop_);
    return std::move(scan.nodes);
}

std::int64_t PipeWireConnection::monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying so the product is computed in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

PipeWireConnection::Lock::Lock(const PipeWireConnection& connection) : loop_(connection.loop())
{
    if (loop_) pw_thread_loop_lock(loop_);
}

PipeWireConnection::Lock::~Lock()
{
    if (loop_) pw_thread_loop_unlock(loop_);
}

pw_stream* PipeWireConnection::makeCaptureStream(const char* name, const char* mediaType, const char* role,
                                                std::uint64_t targetSerial) const
{
    // The stream takes ownership of these properties, so they are not freed here.
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, mediaType, PW_KEY_MEDIA_CATEGORY, "Capture",
                                             PW_KEY_MEDIA_ROLE, role, PW_KEY_NODE_DONT_RECONNECT, "true", nullptr);
    if (targetSerial != 0)
        pw_properties_setf(props, PW_KEY_TARGET_OBJECT, "%llu", static_cast<unsigned long long>(targetSerial));
    return pw_stream_new(core_, name, props);
}

} // namespace vantle
