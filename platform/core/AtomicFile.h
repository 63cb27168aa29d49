// Writes a whole file so that readers see either the old or the new contents.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantle {

// Throws std::runtime_error with the path and reason on failure. The file gets `mode`
// from the moment it exists (private files pass 0600).
void writeFileAtomically(const QString& path, const QByteArray& contents, unsigned mode = 0644);

} // namespace vantle
