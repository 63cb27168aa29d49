// Where a file dialog opens: beside the document when it was saved, else in the home
// folder, never in whatever working directory the program was started from.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vantle {

class DialogFolder {
public:
    // The folder holding the document at `documentURL` (a package is a folder: the one
    // it is in); the home folder for an unsaved document or one that is not a local file.
    static QString forDocument(const std::optional<QUrl>& documentURL);
};

} // namespace vantle
