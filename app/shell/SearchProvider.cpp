#include "app/shell/SearchProvider.h"

#include "app/shell/CardDeepLink.h"
#include "app/shell/CardSearchIndex.h"
#include "app/shell/IsRunningForPreviews.h"
#include "platform/dispatch/MainQueue.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QImage>

namespace vantle {

namespace {

// A picture in the form the shell reads from "icon-data": (iiibiiay) width, height,
// row stride, alpha, bits per sample, channels, RGBA bytes.
struct IconData {
    int width = 0;
    int height = 0;
    int rowstride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};

QDBusArgument& operator<<(QDBusArgument& argument, const IconData& icon)
{
    argument.beginStructure();
    argument << icon.width << icon.height << icon.rowstride << icon.hasAlpha << icon.bitsPerSample << icon.channels
             << icon.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, IconData& icon)
{
    argument.beginStructure();
    argument >> icon.width >> icon.height >> icon.rowstride >> icon.hasAlpha >> icon.bitsPerSample >> icon.channels >>
        icon.data;
    argument.endStructure();
    return argument;
}

std::optional<IconData> iconData(const QByteArray& encoded)
{
    QImage image = QImage::fromData(encoded);
    if (image.isNull()) return std::nullopt;
    const QSize bounds = SpotlightIndex::thumbnailSize().toSize();
    if (image.width() > bounds.width() || image.height() > bounds.height())
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    IconData icon;
    icon.width = image.width();
    icon.height = image.height();
    icon.rowstride = int(image.bytesPerLine());
    icon.data = QByteArray(reinterpret_cast<const char*>(image.constBits()), qsizetype(image.sizeInBytes()));
    return icon;
}

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<IconData>();
        qDBusRegisterMetaType<QList<QVariantMap>>();
        return true;
    }();
    (void)registered;
}

} // namespace

const QString SearchProvider::objectPath = QStringLiteral("/oskavel/VantleKestrune/SearchProvider");
const QString SearchProvider::interfaceName = QStringLiteral("org.gnome.Shell.SearchProvider2");

SearchProvider::SearchProvider(CardSearchIndex& index, QObject* parent) : QObject(parent), index_(index)
{
    registerTypes();
}

SearchProvider::~SearchProvider()
{
    if (connection_) connection_->unregisterObject(objectPath);
}

bool SearchProvider::publish(QDBusConnection connection)
{
    if (!connection.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) return false;
    connection_ = connection;
    return true;
}

QStringList SearchProvider::GetInitialResultSet(const QStringList& terms) { return index_.search(terms); }

QStringList SearchProvider::GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms)
{
    return index_.search(previousResults, terms);
}

QList<QVariantMap> SearchProvider::GetResultMetas(const QStringList& identifiers)
{
    QList<QVariantMap> metas;
    for (const QString& identifier : identifiers) {
        const auto item = index_.item(identifier);
        if (!item) continue;
        QVariantMap meta{{QStringLiteral("id"), item->identifier}, {QStringLiteral("name"), item->title}};
        if (item->contentDescription) meta.insert(QStringLiteral("description"), *item->contentDescription);
        if (item->thumbnailData)
            if (const auto icon = iconData(*item->thumbnailData))
                meta.insert(QStringLiteral("icon-data"), QVariant::fromValue(*icon));
        metas.append(meta);
    }
    return metas;
}

void SearchProvider::ActivateResult(const QString& identifier, const QStringList& /*terms*/, uint /*timestamp*/)
{
    if (isRunningForPreviews()) return;
    // The shell's call is answered first; the document opens on a later turn.
    MainQueue::async([identifier] { CardDeepLink::open(identifier); });
}

void SearchProvider::LaunchSearch(const QStringList& /*terms*/, uint /*timestamp*/) {}

} // namespace vantle
