// The one message the plug-in sends the application besides asking for the source list:
// a "vantle://" command URL, as UTF-8 text in a frame of its own kind. The application
// runs it as it runs any other opener's URL, so the keys work whether or not the desktop
// has the URL scheme registered.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantle {

class StreamDeckUrlCommand {
public:
    // A kind number the companion link leaves unassigned; its peers ignore it.
    static constexpr uint32_t messageType = 13;
    // Longer URLs are no command of this program.
    static constexpr qsizetype maximumLength = 4096;

    // Nothing for a text that is not a "vantle://" URL with a command, or too long.
    static std::optional<QByteArray> encode(const QString& urlText);
    // The URL text of a received body, under the same rules (valid UTF-8 as well).
    static std::optional<QString> decode(const QByteArray& body);
};

} // namespace vantle
