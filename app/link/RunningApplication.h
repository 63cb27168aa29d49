// One application running on this computer, as the Stream Deck link lists them: one JSON
// text {"name","bundleId","sharingAudio","sharingWindow"} per string argument. On Linux
// the bundle identifier is the application's desktop-entry id.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantle {

struct RunningApplication {
    QString name;
    QString bundleId;
    bool sharingAudio = false;
    bool sharingWindow = false;

    QByteArray encode() const;
    // All four keys required; others are ignored.
    static std::optional<RunningApplication> decode(const QByteArray& body);

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

} // namespace vantle
