/*
 * Fills in the options for a stream that other programs record from as a device.
 */
#include "platform/audio/AudioStreamOptions.h"

namespace vantle {

AudioStreamOptions AudioStreamOptions::virtualMicrophone()
{
    AudioStreamOptions options;
    // Output, because the stream feeds samples into the node that others record.
    options.direction = Direction::output;
    options.streamName = QStringLiteral("Vantle Audio");
    options.mediaClass = QStringLiteral("Audio/Source");
    options.nodeName = QStringLiteral("VantleAudioDevice_UID");
    options.nodeDescription = QStringLiteral("Vantle Audio");
    options.latency = QStringLiteral("256/48000");
    options.alwaysProcess = true;
    options.autoconnect = false;
    return options;
}

} // namespace vantle
