// How an audio stream connects: its direction, the device it is bound to (or the
// session's default), the format it exchanges with its callback, and, for a stream that
// stands as a device of its own (the virtual microphone), the node it publishes.
#pragma once

#include <QString>

#include <cstdint>

namespace vantle {

struct AudioStreamOptions {
    enum class Direction { output, input };

    Direction direction = Direction::output;
    // The device's node name (its UID). Empty: follow the session's default device of the
    // direction, moving whenever it changes. Explicit: stay on that device; when it goes
    // the stream reports targetGone and does not move.
    QString target;
    std::uint32_t channels = 2;
    double sampleRate = 48000;
    QString streamName = QStringLiteral("Vantle Kestrune");

    // For a stream that others link to as a device.
    QString mediaClass;       // empty: an ordinary playback or capture stream
    QString nodeName;         // empty: chosen by PipeWire
    QString nodeDescription;
    QString latency;          // "frames/rate", empty: PipeWire's choice
    bool alwaysProcess = false;  // keep cycling while nothing is linked
    bool autoconnect = true;

    // The virtual microphone: an Audio/Source node "VantleAudioDevice_UID" that other
    // programs record by name, clocked even while nobody records it (until its owner says
    // nothing needs it: AudioStream::setAlwaysProcess).
    static AudioStreamOptions virtualMicrophone();
};

} // namespace vantle
