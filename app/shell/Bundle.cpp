#include "app/shell/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantle {

namespace {
Bundle::Info& mainInfo()
{
    // The build's own version until the entry point records it.
    static Bundle::Info info{QStringLiteral("Vantle Kestrune"), QStringLiteral(VANTLE_VERSION_STRING),
                             QStringLiteral(VANTLE_BUILD_NUMBER)};
    return info;
}

const QString kResourceFolder = QStringLiteral("vantle-kestrune");
} // namespace

void Bundle::setMain(Info info) { mainInfo() = std::move(info); }

const Bundle::Info& Bundle::main() { return mainInfo(); }

std::optional<QString> Bundle::resourcePath(const QString& name, const QString& extension)
{
    return dataPath(name + u'.' + extension, Entry::file);
}

std::optional<QString> Bundle::dataPath(const QString& relativePath, Entry entry)
{
    const auto found = [entry](const QFileInfo& info) -> std::optional<QString> {
        if (entry == Entry::folder ? info.isDir() : info.isFile()) return info.canonicalFilePath();
        return std::nullopt;
    };
    if (QCoreApplication::instance()) {
        const QDir own(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + kResourceFolder);
        if (own.exists()) return found(QFileInfo(own.filePath(relativePath)));
    }
    const QString located =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, kResourceFolder + u'/' + relativePath,
                               entry == Entry::folder ? QStandardPaths::LocateDirectory : QStandardPaths::LocateFile);
    if (located.isEmpty()) return std::nullopt;
    return found(QFileInfo(located));
}

} // namespace vantle
