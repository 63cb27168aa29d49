// One connection to the session's PipeWire daemon on a thread loop of its own, and the
// nodes the daemon knows. Capture inputs own one each, so their callbacks never share a
// thread with another client of ours.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct pw_thread_loop;
struct pw_core;
struct pw_context;
struct pw_stream;

namespace vantle {

class PipeWireConnection {
public:
    struct Node {
        std::uint32_t id = 0;
        std::uint64_t serial = 0;
        QString name;          // node.name
        QString description;   // node.description
        QString mediaClass;    // media.class
    };

    PipeWireConnection() = default;
    ~PipeWireConnection();
    PipeWireConnection(const PipeWireConnection&) = delete;
    PipeWireConnection& operator=(const PipeWireConnection&) = delete;

    // The thread the connection's real-time streams process their cycles on (its data loop).
    enum class DataThread {
        ordinary,
        // Raised to real-time scheduling by PipeWire's rt module, as PipeWire's own audio
        // clients are, where the system permits it (directly or through RealtimeKit); left
        // as an ordinary thread where it does not.
        realTime,
    };

    // Starts the loop and connects ($PIPEWIRE_RUNTIME_DIR or $XDG_RUNTIME_DIR); false
    // when no daemon answers.
    bool open(const char* threadName, DataThread dataThread = DataThread::ordinary);
    // The same over a connection someone else opened (a portal's remote): the connection
    // works on a close-on-exec duplicate of `remoteFd`, which stays the caller's.
    bool openRemote(const char* threadName, int remoteFd);
    void close();
    bool isOpen() const { return core_ != nullptr; }

    // Every node the daemon has announced, in registry order, once the daemon confirmed
    // it sent them all. Empty when not open. Not on the loop's thread.
    std::vector<Node> nodes();

    // CLOCK_MONOTONIC in nanoseconds: the time base inputs stamp their data with.
    static std::int64_t monotonicNs();

    pw_thread_loop* loop() const { return loop_; }
    pw_core* core() const { return core_; }

    // A capture stream of `mediaType` ("Audio", "Video") with `role` that links only to the
    // node with that serial and never moves to another; nullptr when PipeWire refuses it.
    // A serial of 0 names no target (the stream is connected to a node id instead).
    // Call with the loop locked.
    pw_stream* makeCaptureStream(const char* name, const char* mediaType, const char* role,
                                 std::uint64_t targetSerial) const;

    // Holds the loop's lock: every call into PipeWire from another thread takes it.
    class Lock {
    public:
        explicit Lock(const PipeWireConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pw_thread_loop* loop_;
    };

private:
    bool connect(const char* threadName, int remoteFd, DataThread dataThread);

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
};

} // namespace vantle
