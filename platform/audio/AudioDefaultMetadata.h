// Reads the session manager's "default" metadata: its "default.audio.source" and
// "default.audio.sink" values name the default devices as JSON ({"name": "<node name>"}).
// Any client of the daemon can write these values, so they are read as untrusted text.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantle {

class AudioDefaultMetadata {
public:
    static constexpr const char* defaultSourceKey = "default.audio.source";
    static constexpr const char* defaultSinkKey = "default.audio.sink";

    // The node name a default value names; empty when the value names none or is not
    // the JSON expected.
    static QString nodeName(const QByteArray& value);
};

} // namespace vantle
