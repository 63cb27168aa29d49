// Writes a whole file so that readers see either the old or the new contents.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantle {

// Throws std::runtime_error with the path and reason on failure, leaving what was at
// `path` as it was. Without a mode, a file replaced keeps its mode and a new one gets the
// user's umask; a private file passes 0600, which it has from the moment it exists. The
// rename is made durable too, so after a crash the file holds one contents or the other.
void writeFileAtomically(const QString& path, const QByteArray& contents, std::optional<unsigned> mode = std::nullopt);

} // namespace vantle
