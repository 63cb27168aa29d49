// Writes a whole file so that readers see either the old or the new contents.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantle {

// Throws std::runtime_error with the path and reason on failure.
void writeFileAtomically(const QString& path, const QByteArray& contents);

} // namespace vantle
