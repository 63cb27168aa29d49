#include "app/render/CameraLookupTables.h"

#include "app/shell/Settings.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

#include <QFile>
#include <QPointer>
#include <QStringDecoder>

namespace vantle {

namespace {

void logFailure(const QString& reason)
{
    logLine(QStringLiteral("Could not load LUT: ") + reason);
}

} // namespace

void CameraLookupTables::loadCubeLUT(const std::optional<QUrl>& file, const QString& sourceName, Settings& settings)
{
    if (!file) return;
    QFile input(file->isLocalFile() ? file->toLocalFile() : file->toString());
    if (!input.open(QIODevice::ReadOnly)) return logFailure(input.errorString());
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError) return logFailure(input.errorString());
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) return logFailure(QStringLiteral("The file is not UTF-8 text"));

    std::optional<LookupTable> table;
    try {
        table = LookupTable::fromCube(text);
    } catch (const CodingError& error) {
        return logFailure(QString::fromStdString(error.what()));
    }
    QPointer<Settings> target(&settings);
    MainQueue::async([target, sourceName, data = table->data(), dimension = table->dimension()] {
        if (target) target->storeLUT(sourceName, data, dimension);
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
