/*
 * Looks for the sound file in installed locations first and falls back to a cached copy of the
 * compiled-in resource. Nothing is remembered between calls, so each one repeats the search.
 */
#include "Features/Audio/AEModules/VKSoundEffectResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

// Stays at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void registerModuleResources() { Q_INIT_RESOURCE(AEModulesResources); }

namespace vantle {

namespace {
const QString resourceFolder = QStringLiteral("vantle-kestrune");
}

const QString VKSoundEffectResource::name = QStringLiteral("SparkleLong");
const QString VKSoundEffectResource::extension = QStringLiteral("caf");

QString VKSoundEffectResource::path()
{
    const QString fileName = name + u'.' + extension;
    // applicationDirPath() needs an application object; without one this place is skipped.
    if (QCoreApplication::instance()) {
        const QDir appDir(QCoreApplication::applicationDirPath());
        const QFileInfo beside(appDir.filePath(QStringLiteral("../share/") + resourceFolder + u'/' + fileName));
        // The canonical form drops the "..": a program in /opt/x/bin gets a path under
        // /opt/x/share, with symbolic links resolved.
        if (beside.isFile()) return beside.canonicalFilePath();
    }
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, resourceFolder + u'/' + fileName);
    if (!installed.isEmpty()) return installed;

    // The built-in copy, written out whole (never half) when the cache lacks it.
    registerModuleResources();
    QFile builtIn(QStringLiteral(":/sounds/") + fileName);
    if (!builtIn.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = builtIn.readAll();
    QString cacheFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cacheFolder.isEmpty()) cacheFolder = QDir::tempPath();
    const QString folder = cacheFolder + u'/' + resourceFolder;
    const QString target = folder + u'/' + fileName;
    QFile existing(target);
    // The contents are compared, not just the file's presence, so an outdated or damaged copy is
    // replaced too.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) return target;
    existing.close();
    if (!QDir().mkpath(folder)) return {};
    QSaveFile out(target);
    // QSaveFile writes to a temporary file and renames it on commit, so a short write returns
    // early and leaves any earlier target untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) return {};
    return target;
}

} // namespace vantle
