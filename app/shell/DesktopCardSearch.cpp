/*
 * Checks the length of terms and identifiers before the index sees them; anything over the limit
 * comes back empty. Opening a card goes through the same item lookup, then hands the identifier to
 * the main queue. Pictures take a separate path, from an item's thumbnail bytes to a structure
 * that QtDBus can marshal once a constructor has registered its type.
 */
#include "app/shell/DesktopCardSearch.h"

#include "app/shell/CardDeepLink.h"
#include "app/shell/IsRunningForPreviews.h"
#include "platform/dispatch/MainQueue.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QImage>
#include <QRegularExpression>

namespace vantle {

namespace {

struct IconData {
    int width = 0;
    int height = 0;
    int rowstride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};

// The order written here fixes the D-Bus signature, so the reading operator must follow it field
// for field.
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

} // namespace

DesktopCardSearch::DesktopCardSearch(CardSearchIndex& index) : index_(index)
{
    // The static local runs the registration once per process, however many searches are made.
    static const bool registered = [] {
        qDBusRegisterMetaType<IconData>();
        return true;
    }();
    (void)registered;
}

QStringList DesktopCardSearch::terms(const QString& query)
{
    if (query.size() > maximumQueryLength) return {};
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return query.split(space, Qt::SkipEmptyParts);
}

bool DesktopCardSearch::bounded(const QStringList& terms)
{
    // Separators are not counted: two terms of 128 characters pass, one more character fails.
    qsizetype length = 0;
    for (const QString& term : terms) length += term.size();
    return length <= maximumQueryLength;
}

QStringList DesktopCardSearch::find(const QStringList& terms) const
{
    return bounded(terms) ? index_.search(terms) : QStringList{};
}

QStringList DesktopCardSearch::narrow(const QStringList& identifiers, const QStringList& terms) const
{
    return bounded(terms) ? index_.search(identifiers, terms) : QStringList{};
}

std::optional<CardSearchIndex::Item> DesktopCardSearch::item(const QString& identifier) const
{
    if (identifier.size() > maximumQueryLength) return std::nullopt;
    return index_.item(identifier);
}

QVariant DesktopCardSearch::iconData(const CardSearchIndex::Item& item)
{
    if (!item.thumbnailData) return {};
    QImage image = QImage::fromData(*item.thumbnailData);
    if (image.isNull()) return {};
    const QSize bounds = SpotlightIndex::thumbnailSize().toSize();
    // Pictures are only ever shrunk; one already within the bounds keeps its size.
    if (image.width() > bounds.width() || image.height() > bounds.height())
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // This format makes the IconData defaults true: alpha, 8 bits, 4 channels. A picture 48 pixels
    // wide has a row stride of 192.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    IconData icon;
    icon.width = image.width();
    icon.height = image.height();
    icon.rowstride = int(image.bytesPerLine());
    icon.data = QByteArray(reinterpret_cast<const char*>(image.constBits()), qsizetype(image.sizeInBytes()));
    return QVariant::fromValue(icon);
}

bool DesktopCardSearch::activate(const QString& identifier) const
{
    if (!item(identifier)) return false;
    if (isRunningForPreviews()) return true;
    // The identifier is captured by value because the caller's string may be gone when this runs.
    MainQueue::async([identifier] { CardDeepLink::open(identifier); });
    return true;
}

} // namespace vantle
