// A document package as the program opens it from disk. The input becomes a ".vantle"
// folder, split at NUL bytes: the first part is "Script.json", every further part a
// member named by its first line (a path inside the package, a folder when it ends in
// "/") holding the rest, as "Config.json\n{...}" or "Media/map.png\n<bytes>". Whatever
// the folder holds, reading ends in a document or an exception; and a document read is
// saved and reads back with the same script and settings.
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/Json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

namespace {

QTemporaryDir* workFolder()
{
    // In memory where there is a place for it: saving syncs every file it writes.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vantle-fuzz-XXXXXX")
                                                                          : QDir::tempPath() + QStringLiteral("/vantle-fuzz-XXXXXX"));
    return &folder;
}

// A member's path, when it stays inside the package.
bool insidePackage(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
    }
    return true;
}

void writePackage(const QString& root, const QByteArray& bytes)
{
    QDir().mkpath(root);
    const QList<QByteArray> parts = bytes.split('\0');
    QFile script(root + QStringLiteral("/Script.json"));
    if (script.open(QIODevice::WriteOnly)) script.write(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype newline = parts[i].indexOf('\n');
        const QString name = QString::fromUtf8(newline < 0 ? parts[i] : parts[i].left(newline));
        if (!insidePackage(name)) continue;
        const QString path = root + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(path);
            continue;
        }
        QDir().mkpath(QFileInfo(path).path());
        QFile member(path);
        if (member.open(QIODevice::WriteOnly) && newline >= 0) member.write(parts[i].mid(newline + 1));
    }
}

// The document as a save writes it, but for the cards' format versions: a card of the
// original form whose text makes a slide is saved as it was read and marked migrated when
// it is next read, as the migration of its slide (which adds nothing) then runs.
std::string stored(const vantle::TarquelleDoc& doc)
{
    vantle::Json script = doc.script()->toJson();
    if (auto cards = script.find("cards"); cards != script.end() && cards->is_array())
        for (auto& card : *cards)
            if (card.is_object()) card.erase("version");
    return vantle::json::dump(script).toStdString() + '\n' + vantle::json::dump(doc.configuration()->toJson()).toStdString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Cards and pictures may want an application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vantle::TarquelleDoc;
    const QString opened = workFolder()->filePath(QStringLiteral("Opened.vantle"));
    const QString saved = workFolder()->filePath(QStringLiteral("Saved.vantle"));
    QDir(opened).removeRecursively();
    QDir(saved).removeRecursively();
    writePackage(opened, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    std::shared_ptr<TarquelleDoc> doc;
    try {
        doc = TarquelleDoc::read(opened);
    } catch (const std::exception&) {
        return 0;
    }
    if (!doc) std::abort();
    // What opened must save, and what saved must open as it was.
    doc->write(saved);
    const auto again = TarquelleDoc::read(saved);
    if (!again || stored(*again) != stored(*doc)) std::abort();
    doc.reset();
    // The save's notices and the documents' own clean-up.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
