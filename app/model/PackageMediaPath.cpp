/*
 * Resolves the package, its "Media" folder and the target to canonical paths in turn, checking
 * each against the one before.
 */
#include "app/model/PackageMediaPath.h"

#include "platform/core/FileWrapper.h"

#include <QDir>
#include <QFileInfo>

namespace vantle {

namespace {
bool isInside(const QString& path, const QString& folder)
{
    // The added slash keeps "/p/MediaOld/a" from counting as inside "/p/Media". Empty paths are
    // refused because canonicalFilePath returns one for a missing file.
    return !path.isEmpty() && !folder.isEmpty() && path.startsWith(folder + u'/');
}
} // namespace

std::optional<QString> packageMediaPath(const QString& packagePath, const QString& name)
{
    if (!FileWrapper::isSafeName(name)) return std::nullopt;
    const QString package = QFileInfo(packagePath).canonicalFilePath();
    const QString media = QFileInfo(QDir(packagePath).filePath(QStringLiteral("Media"))).canonicalFilePath();
    if (!isInside(media, package)) return std::nullopt;
    const QString target = QFileInfo(QDir(media).filePath(name)).canonicalFilePath();
    if (!isInside(target, media) || !QFileInfo(target).isFile()) return std::nullopt;
    return target;
}

} // namespace vantle
