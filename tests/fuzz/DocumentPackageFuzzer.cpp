// A document package as the program opens it from disk. The input becomes a ".vantle"
// folder, split at NUL bytes: the first part is "Script.json", every further part a
// member named by its first line (a path inside the package, its bytes taken as they
// are, so names need not be UTF-8) holding the rest, as "Config.json\n{...}" or
// "Media/map.png\n<bytes>". A name ending in "/" makes a folder; one starting with "@"
// a symbolic link to the rest, "|" a pipe, and "^" a chain of as many nested folders as
// the rest's first byte says. Whatever the folder holds, opening it as a document and
// reading it as the previewer does each end in a document or an exception, and never
// wait on a pipe; a document opened is saved and reads back with the same script and
// settings, and the previewer's reader gives it too.
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FolderEntries.h"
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
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QTemporaryDir* workFolder()
{
    // In memory where there is a place for it: saving syncs every file it writes.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vantle-fuzz-XXXXXX")
                                                                          : QDir::tempPath() + QStringLiteral("/vantle-fuzz-XXXXXX"));
    return &folder;
}

// A member's path, when it stays inside the package.
bool insidePackage(const QByteArray& path)
{
    if (path.isEmpty() || path.startsWith('/')) return false;
    for (const QByteArray& part : path.split('/')) {
        if (part == "." || part == "..") return false;
    }
    return true;
}

// Makes the folders leading to `path` (below `root`, which exists).
void makeParents(const QByteArray& root, const QByteArray& path)
{
    QByteArray at = root;
    const QList<QByteArray> parts = path.split('/');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].isEmpty()) continue;
        at += '/' + parts[i];
        ::mkdir(at.constData(), 0755);
    }
}

void writeMember(const QByteArray& root, QByteArray name, const QByteArray& rest, bool hasRest)
{
    const char kind = name.isEmpty() ? '\0' : name.front();
    if (kind == '@' || kind == '|' || kind == '^') name.remove(0, 1);
    if (!insidePackage(name)) return;
    makeParents(root, name);
    const QByteArray path = root + '/' + name;
    if (kind == '@') {
        ::symlink(rest.constData(), path.constData());
    } else if (kind == '|') {
        ::mkfifo(path.constData(), 0644);
    } else if (kind == '^') {
        // Deeper than the format goes, yet short enough for a path.
        const int depth = rest.isEmpty() ? 1 : (static_cast<unsigned char>(rest.front()) % 48) + 1;
        QByteArray at = path;
        for (int i = 0; i < depth; ++i, at += "/d") ::mkdir(at.constData(), 0755);
    } else if (name.endsWith('/')) {
        ::mkdir(path.constData(), 0755);
    } else {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) return;
        if (hasRest && ::write(fd, rest.constData(), size_t(rest.size())) < 0) {
            // A short member is as good a test as any.
        }
        ::close(fd);
    }
}

void writePackage(const QString& root, const QByteArray& bytes)
{
    QDir().mkpath(root);
    const QByteArray native = QFile::encodeName(root);
    const QList<QByteArray> parts = bytes.split('\0');
    QFile script(root + QStringLiteral("/Script.json"));
    if (script.open(QIODevice::WriteOnly)) script.write(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype newline = parts[i].indexOf('\n');
        writeMember(native, newline < 0 ? parts[i] : parts[i].left(newline), parts[i].mid(newline + 1), newline >= 0);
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
    // Removed byte by byte, whatever their names, before and after each input.
    struct Clear {
        QByteArray paths[2];
        void operator()() const
        {
            for (const QByteArray& path : paths) vantle::removeTree(AT_FDCWD, path.constData());
        }
        ~Clear() { (*this)(); }
    } const clear{{QFile::encodeName(opened), QFile::encodeName(saved)}};
    clear();
    writePackage(opened, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    // The previewer's reader opens the script, the settings and the first card's media.
    std::shared_ptr<TarquelleDoc> preview;
    try {
        preview = TarquelleDoc::readOnly(opened, std::numeric_limits<qint64>::max(), [](const vantle::Script& script) {
            return script.cards().empty() ? QStringList() : script.cards().front()->mediaFilenames();
        });
    } catch (const std::exception&) {
    }

    std::shared_ptr<TarquelleDoc> doc;
    try {
        doc = TarquelleDoc::read(opened);
    } catch (const std::exception&) {
        return 0;
    }
    if (!doc) std::abort();
    // It reads what the previewer reads, the same.
    if (!preview || stored(*preview) != stored(*doc)) std::abort();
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
