// A plain-file copy of one media file of a document package, for players that need a
// path. Copies go to a folder of their own per document inside this instance's private
// temporary folder, so two documents with equally named media never meet.
#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

namespace vantle {

class FileWrapper;

class TemporaryMediaCopy {
public:
    // The folder of `document`'s copies under `temporaryRoot`; when that is empty, in this
    // instance's private temporary folder, where it is made at once (std::runtime_error
    // when it cannot be). Under another root it is made when needed.
    static QString folderFor(const QUuid& document, const QString& temporaryRoot = {});

    // Writes the child `name` of `directory` as "<name><suffix>" into the document's
    // folder, atomically, and returns its URL; nothing when there is no such child or the
    // name would leave the folder. Throws std::runtime_error when the write fails.
    static std::optional<QUrl> copyToTemporaryFile(const FileWrapper& directory, const QString& name,
                                                   const QString& suffix, const QUuid& document,
                                                   const QString& temporaryRoot = {});
};

} // namespace vantle
