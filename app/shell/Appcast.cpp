#include "app/shell/Appcast.h"

#include <QXmlStreamReader>

namespace vantle {

namespace {
const QString kSparkle = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

QUrl webPage(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) return {};
    return url;
}
} // namespace

QVersionNumber Appcast::Item::comparableVersion() const
{
    return QVersionNumber::fromString(shortVersion.isEmpty() ? version : shortVersion);
}

std::optional<Appcast> Appcast::parse(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    Appcast feed;
    bool sawRss = false;
    std::optional<Item> item;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            const bool sparkle = reader.namespaceUri() == kSparkle;
            if (name == QLatin1String("rss")) {
                sawRss = true;
            } else if (name == QLatin1String("item")) {
                item = Item{};
            } else if (item && !sparkle && name == QLatin1String("title")) {
                item->title = reader.readElementText().trimmed();
            } else if (item && !sparkle && name == QLatin1String("link")) {
                item->page = webPage(reader.readElementText());
            } else if (item && sparkle && name == QLatin1String("shortVersionString")) {
                item->shortVersion = reader.readElementText().trimmed();
            } else if (item && sparkle && name == QLatin1String("version")) {
                item->version = reader.readElementText().trimmed();
            } else if (item && name == QLatin1String("enclosure")) {
                // Older feeds carry the versions on the enclosure only.
                const auto attributes = reader.attributes();
                if (item->shortVersion.isEmpty())
                    item->shortVersion = attributes.value(kSparkle, QStringLiteral("shortVersionString")).toString().trimmed();
                if (item->version.isEmpty())
                    item->version = attributes.value(kSparkle, QStringLiteral("version")).toString().trimmed();
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("item") && item) {
            feed.items_.push_back(*item);
            item.reset();
        }
    }
    if (reader.hasError() || !sawRss) return std::nullopt;
    return feed;
}

std::optional<Appcast::Item> Appcast::newestAbove(const QVersionNumber& installed) const
{
    std::optional<Item> newest;
    for (const Item& item : items_) {
        const QVersionNumber version = item.comparableVersion();
        if (version.isNull() || version <= installed) continue;
        if (!newest || version > newest->comparableVersion()) newest = item;
    }
    return newest;
}

} // namespace vantle
