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
    const QString fileName = name + u'.' + extension;
    // An installed or relocated tree first: <prefix>/bin/vantle-kestrune beside
    // <prefix>/share/vantle-kestrune/.
    if (QCoreApplication::instance()) {
        const QDir appDir(QCoreApplication::applicationDirPath());
        const QString beside = appDir.filePath(QStringLiteral("../share/") + kResourceFolder + u'/' + fileName);
        if (QFileInfo(beside).isFile()) return QFileInfo(beside).canonicalFilePath();
    }
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, kResourceFolder + u'/' + fileName);
    if (!found.isEmpty()) return found;
    return std::nullopt;
}

} // namespace vantle
