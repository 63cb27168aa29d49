/*
 * Holds frames back after a drop until one with a key-frame slice arrives. The connection's side
 * sets the flag and the sender's side clears it, both adding to one counter.
 */
#include "app/link/KeyFrameGate.h"

#include "app/link/NalUnits.h"

namespace vantle {

bool KeyFrameGate::startsKeyFrame(const QByteArray& frame, VideoCodec codec)
{
    const std::optional<QList<QByteArray>> units = NalUnits::splitLengthPrefixed(frame);
    if (!units) return false;
    // Looks past the first unit, since other units may precede the slice.
    for (const QByteArray& unit : *units)
        if (NalUnits::isKeyFrameSlice(unit, codec)) return true;
    return false;
}

void KeyFrameGate::dropped()
{
    // One dropped frame and three refused by admits are reported as 4.
    ++leftOut_;
    skipping_ = true;
}

bool KeyFrameGate::admits(const QByteArray& frame, VideoCodec codec, const std::function<void(const QString&)>& log)
{
    if (!skipping_) return true;
    if (!startsKeyFrame(frame, codec)) {
        ++leftOut_;
        return false;
    }
    skipping_ = false;
    // Reads and resets in one step, so a drop counted at the same moment is not lost.
    const quint64 count = leftOut_.exchange(0);
    if (log)
        log(QStringLiteral("Left out %1 video frames while the peer was not keeping up; going on at a key frame").arg(count));
    return true;
}

} // namespace vantle
