/*
 * Writes one media file out of a document's in-memory folder to a real path and returns its URL.
 * folderFor() derives the target folder from the document's id, so repeated copies for one
 * document share a folder. A request that cannot be met, such as an unknown child, gives nullopt,
 * while a failure to create the folder throws.
 */
#include "app/model/TemporaryMediaCopy.h"

#include "platform/core/FileWrapper.h"
#include "platform/core/InstanceTemporaryFolder.h"
#include "platform/core/Log.h"

#include <QDir>

#include <stdexcept>

namespace vantle {

QString TemporaryMediaCopy::folderFor(const QUuid& document, const QString& temporaryRoot)
{
    const QString name = QStringLiteral("vantle-media-") + document.toString(QUuid::WithoutBraces).toUpper();
    if (temporaryRoot.isEmpty()) return InstanceTemporaryFolder::subfolder(name);
    return QDir(temporaryRoot).filePath(name);
}

std::optional<QUrl> TemporaryMediaCopy::copyToTemporaryFile(const FileWrapper& directory, const QString& name,
                                                            const QString& suffix, const QUuid& document,
                                                            const QString& temporaryRoot)
{
    if (!directory.isDirectory()) return std::nullopt;
    const auto child = directory.child(name);
    if (!child) return std::nullopt;
    // The name comes from the document: it must stay one component inside the folder.
    const QString fileName = name + suffix;
    // Checked on the joined name, since the suffix becomes part of the component too, and before
    // mkpath, so a refused name creates no folder.
    if (fileName.isEmpty() || !FileWrapper::isSafeName(fileName)) return std::nullopt;

    const QString folder = folderFor(document, temporaryRoot);
    // mkpath also succeeds when the folder already exists, as it does from the second copy on.
    if (!QDir().mkpath(folder)) throw std::runtime_error("Cannot create " + folder.toStdString());
    const QString destination = QDir(folder).filePath(fileName);
    logLine(QStringLiteral("COPYING VIDEO TO TEMP URL: ") + destination + QStringLiteral(" IN ") + folder);
    child->write(destination);   // atomic: a failed write leaves no half file
    return QUrl::fromLocalFile(destination);
}

} // namespace vantle
