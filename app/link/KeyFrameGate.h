// What follows a video frame left out for a peer that does not keep up: the frames after
// it depend on it, so they are left out too, up to the next key frame, where the peer can
// decode whole pictures again; the frames left out are told in one line then, not one
// line each. The connection tells of the frame it left out (dropped), the sender asks
// before each frame (admits). Any thread, one sender at a time.
#pragma once

#include "platform/media/VideoCodec.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace vantle {

class KeyFrameGate {
public:
    // Whether a frame of length-prefixed NAL units begins with a key-frame slice.
    static bool startsKeyFrame(const QByteArray& frame, VideoCodec codec);

    void dropped();
    // False for a frame after a drop and before the next key frame; `log` hears the count
    // when the key frame comes.
    bool admits(const QByteArray& frame, VideoCodec codec, const std::function<void(const QString&)>& log);

private:
    std::atomic<bool> skipping_{false};
    std::atomic<quint64> leftOut_{0};
};

} // namespace vantle
