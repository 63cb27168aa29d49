/*
 * Carries a cube file's table from disk into the settings and back out for rendering. A load
 * passes from the caller to a serial reading queue, where the file is read and parsed, and then to
 * the main queue, where the outcome is logged or stored and handed to the callback. Reading gives
 * either a table or a sentence saying why there is none; a CodingError from the parser becomes
 * such a sentence too.
 */
#include "app/render/CameraLookupTables.h"

#include "app/render/CubeParser.h"
#include "app/shell/Settings.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/SerialQueue.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <variant>

namespace vantle {

namespace {

// One table read after another, off the main thread: a large file takes a while.
SerialQueue& readingQueue()
{
    // Allocated and never deleted, so no destructor runs on it at program exit while a read may
    // still be under way.
    static SerialQueue* const queue = new SerialQueue(QStringLiteral("Lookup table reading"));
    return *queue;
}

QString tooLarge()
{
    return QStringLiteral("The file is larger than a table of the largest size can be (%1 MB)")
        .arg(CubeParser::kLargestFileSize / (1024 * 1024));
}

// The table in the file at `path`, or why there is none.
std::variant<CubeParser::Table, QString> readCube(const QString& path)
{
    const QFileInfo info(path);
    // A pipe or device would be read without end.
    if (info.exists() && !info.isFile()) return QStringLiteral("“%1” is not a file").arg(info.fileName());
    // A missing file reports a size of 0 and passes both checks; open() below then gives the
    // reason.
    if (info.size() > CubeParser::kLargestFileSize) return tooLarge();
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) return input.errorString();
    CubeParser parser;
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    try {
        for (;;) {
            const qint64 read = input.read(piece.data(), piece.size());
            if (read < 0) return input.errorString();
            // A read of 0 bytes is the end of the file, a negative count an error.
            if (read == 0) break;
            total += read;
            // The file may have grown since its size was read.
            if (total > CubeParser::kLargestFileSize) return tooLarge();
            parser.addBytes(QByteArrayView(piece.constData(), read));
        }
        return parser.finish();
    } catch (const CodingError& error) {
        return QString::fromStdString(error.what());
    }
}

} // namespace

void CameraLookupTables::loadCubeLUT(const std::optional<QUrl>& file, const QString& sourceName, Settings& settings,
                                     VideoSourcesService::LUTLoaded loaded)
{
    if (!file) {
        // Nothing to read, so nothing to log; whoever asked still hears why nothing came.
        if (loaded) loaded(QStringLiteral("The dropped item is not a file"));
        return;
    }
    const QString path = file->isLocalFile() ? file->toLocalFile() : file->toString();
    // The settings may be destroyed while the file is read. The guarded pointer is only passed
    // through the worker and is looked at on the main queue.
    QPointer<Settings> target(&settings);
    readingQueue().async([path, target, sourceName, loaded = std::move(loaded)] {
        // Shared, so that copying the closure for the main queue does not copy the table.
        auto outcome = std::make_shared<std::variant<CubeParser::Table, QString>>(readCube(path));
        MainQueue::async([outcome, target, sourceName, loaded] {
            if (const auto* failure = std::get_if<QString>(outcome.get())) {
                logLine(QStringLiteral("Could not load LUT: ") + *failure);
                if (loaded) loaded(*failure);
                return;
            }
            const auto& table = std::get<CubeParser::Table>(*outcome);
            if (!target) return;
            target->storeLUT(sourceName, table.data, table.dimension);
            if (loaded) loaded(std::nullopt);
        });
    });
}

std::shared_ptr<const LookupTable> CameraLookupTables::storedTable(const Settings& settings, const QString& sourceName)
{
    const std::optional<Settings::LUT> stored = settings.storedLUT(sourceName);
    if (!stored) return nullptr;
    try {
        return std::make_shared<const LookupTable>(LookupTable::fromStored(stored->data, stored->dimension));
    } catch (const CodingError&) {
        return nullptr;
    }
}

} // namespace vantle
