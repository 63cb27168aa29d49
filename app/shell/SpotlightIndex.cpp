#include "app/shell/SpotlightIndex.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

namespace vantle {

namespace {
std::function<void(const QList<SpotlightIndex::Item>&)>& indexer()
{
    static std::function<void(const QList<SpotlightIndex::Item>&)> current;
    return current;
}
} // namespace

QString SpotlightIndex::cardURLKey(const QString& cardId) { return QStringLiteral("card-url-") + cardId; }

void SpotlightIndex::setIndexer(std::function<void(const QList<Item>&)> newIndexer) { indexer() = std::move(newIndexer); }

void SpotlightIndex::indexCardsInSpotlight(const TarquelleDoc& document, const std::optional<QUrl>& fileURL)
{
    if (!fileURL) return;
    QList<Item> items;
    for (const auto& card : document.script()->cards()) {
        const QString id = QString::fromStdString(json::fromUuid(card->id()).get<std::string>());
        Defaults::standard().setValue(cardURLKey(id), json::fromUrl(*fileURL));
        items.append({id, QStringLiteral("oskavel.Vantle"), card->text(), *fileURL});
    }
    if (indexer()) indexer()(items);
}

} // namespace vantle
