/*
 * Opens a connection, to the session's daemon or to a remote descriptor, and attaches one capture
 * stream with the caller's event table. A failure at either step leaves everything closed and
 * reports a message. The events and data passed in must stay valid until close(), since the
 * stream's listener keeps pointers to them.
 */
#include "platform/media/PipeWireInputStream.h"

#include <pipewire/pipewire.h>

namespace vantle {

PipeWireInputStream::PipeWireInputStream() = default;
PipeWireInputStream::~PipeWireInputStream() { close(); }

bool PipeWireInputStream::open(const Target& target, const pw_stream_events& events, void* data,
                               const spa_pod** formats, std::uint32_t formatCount, QString* error)
{
    close();
    const bool opened = target.remoteFd >= 0 ? connection_.openRemote(target.threadName, target.remoteFd)
                                             : connection_.open(target.threadName);
    if (!opened) {
        if (error)
            *error = target.remoteFd >= 0 ? QStringLiteral("The PipeWire remote the desktop opened does not answer")
                                          : QStringLiteral("PipeWire is not running");
        return false;
    }
    const QString failure = connectStream(target, events, data, formats, formatCount);
    if (failure.isEmpty()) return true;
    // Not with the loop locked: stopping it waits for its thread.
    close();
    if (error) *error = failure;
    return false;
}

QString PipeWireInputStream::connectStream(const Target& target, const pw_stream_events& events, void* data,
                                           const spa_pod** formats, std::uint32_t formatCount)
{
    PipeWireConnection::Lock lock(connection_);
    // A remote's node is addressed by id at connect time, a local one by serial through the
    // stream's properties. With remoteFd 12 and nodeId 40 the serial passed is 0 and the stream
    // connects to 40; with remoteFd -1 and serial 57 it targets 57 and connects to PW_ID_ANY.
    stream_ = connection_.makeCaptureStream(target.streamName, target.mediaType, target.role,
                                            target.remoteFd >= 0 ? 0 : target.nodeSerial);
    if (!stream_) return QStringLiteral("Cannot create a PipeWire stream");
    if (target.timerDriven) {
        const spa_dict_item item = SPA_DICT_ITEM_INIT(PW_KEY_NODE_GROUP, "pipewire.dummy");
        const spa_dict dict = SPA_DICT_INIT(&item, 1);
        // Set before connecting, so the node is created as a member of that group.
        pw_stream_update_properties(stream_, &dict);
    }
    listener_ = std::make_unique<spa_hook>();
    pw_stream_add_listener(stream_, listener_.get(), &events, data);
    const std::uint32_t node = target.remoteFd >= 0 ? target.nodeId : PW_ID_ANY;
    const int result = pw_stream_connect(stream_, PW_DIRECTION_INPUT, node,
                                         static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                                         formats, formatCount);
    if (result != 0) return QStringLiteral("Cannot connect the PipeWire stream");
    return {};
}

void PipeWireInputStream::close()
{
    if (connection_.isOpen()) {
        PipeWireConnection::Lock lock(connection_);
        // Destroying the stream still notifies its listener, so the hook is released only at the
        // end.
        if (stream_) pw_stream_destroy(stream_);
    }
    stream_ = nullptr;
    connection_.close();
    listener_.reset();
}

} // namespace vantle
