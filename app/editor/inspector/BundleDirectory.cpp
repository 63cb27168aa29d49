#include "app/editor/inspector/BundleDirectory.h"

#include "platform/core/FileWrapper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantle {

namespace {
const QString kResourceFolder = QStringLiteral("vantle-kestrune");
}

std::optional<QString> BundleDirectory::path(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..") return std::nullopt;
    // The tree the program runs from first (build/bin beside build/share, or an install).
    if (QCoreApplication::instance()) {
        const QDir appDir(QCoreApplication::applicationDirPath());
        const QFileInfo beside(appDir.filePath(QStringLiteral("../share/") + kResourceFolder + u'/' + name));
        if (beside.isDir()) return beside.canonicalFilePath();
    }
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, kResourceFolder + u'/' + name,
                                                 QStandardPaths::LocateDirectory);
    if (!found.isEmpty()) return found;
    return std::nullopt;
}

std::shared_ptr<FileWrapper> BundleDirectory::fileWrapper(const QString& name)
{
    const auto folder = path(name);
    if (!folder) throw NotFound();
    auto wrapper = FileWrapper::read(*folder);
    if (!wrapper->isDirectory()) throw NotFound();
    return wrapper;
}

} // namespace vantle
