// Reads what a ScreenCast portal answers: the results of a Request's Response (a{sv}) and
// the streams of Start (a(ua{sv})). QtDBus hands complex values over as QDBusArgument;
// plain() turns them into lists (arrays and structures) and maps of plain values first,
// so that every reader below walks ordinary QVariants and a reply of unexpected shape
// only ever gives a clear error.
#pragma once

#include "platform/capture/ScreenCastStream.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace vantle {

class ScreenCastResults {
public:
    // Arrays and structures as QVariantList, dictionaries as QVariantMap (keys as text),
    // variants unwrapped, object paths as QDBusObjectPath; nothing deeper than 32 levels.
    static QVariant plain(const QVariant& value);

    // CreateSession's `session_handle`, sent as an object path or (xdg-desktop-portal
    // 1.16) as a string; nothing when absent or not a valid object path.
    static std::optional<QString> sessionHandle(const QVariantMap& results);
    // Start's `restore_token`; nothing when the portal did not agree to remember.
    static std::optional<QString> restoreToken(const QVariantMap& results);
    // Start's `streams`; nothing (and why in `error`) when absent or malformed.
    static std::optional<std::vector<ScreenCastStream>> streams(const QVariantMap& results, QString* error = nullptr);
};

} // namespace vantle
