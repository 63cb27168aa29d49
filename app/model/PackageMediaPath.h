// Where a file that a document names lies in its package. Names come from the document,
// which anyone may have written: a name must be one file of the package's "Media"
// folder, and what it leads to, links followed, must lie inside that folder too, so that
// a document cannot make the program read or show any other file the user can read.
#pragma once

#include <QString>

#include <optional>

namespace vantle {

// The canonical path of the regular file `name` of the "Media" folder of the package at
// `packagePath`; nothing when `name` is not a plain file name (empty, "." or "..", with a
// "/" or NUL), when there is no such file, or when it or the folder is a link that leads
// outside.
std::optional<QString> packageMediaPath(const QString& packagePath, const QString& name);

} // namespace vantle
