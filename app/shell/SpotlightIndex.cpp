/*
 * Turns the cards of a saved document into search items and passes them to the card search index.
 * indexCardsInSpotlight() calls makeCardSearchableItem() for each card, which collects the texts,
 * picks a thumbnail and, as a side effect, stores the document's URL in the defaults. Thumbnails
 * come by two routes: a media item's file is read from disk, while slide images come as bytes
 * through the file wrapper. Both routes share fittedPNG() for scaling.
 */
#include "app/shell/SpotlightIndex.h"

#include "app/shell/CardSearchIndex.h"
#include "platform/core/Json.h"

#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/PackageMediaPath.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/SlideImageType.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/Defaults.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace vantle {

const QString SpotlightIndex::domainIdentifier = QStringLiteral("oskavel.Vantle");
const QString SpotlightIndex::cardContentType = QStringLiteral("oskavel.vantle.card");

namespace {

// Rounded to whole pixels: 200 / 1.7777 is about 112.5 and becomes 113, so the bounds are 200 x
// 113.
QSize thumbnailBounds() { return SpotlightIndex::thumbnailSize().toSize(); }

// The picture `reader` yields, fitted into the thumbnail size, as PNG; nothing when it
// yields none.
std::optional<QByteArray> fittedPNG(QImageReader& reader)
{
    // Applies the orientation stored in the picture's metadata, so a photo taken sideways is
    // indexed upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaling is requested before read(), so it happens as part of decoding. A 1920 x 1080 picture
    // becomes 200 x 113, and a smaller one is enlarged: 100 x 50 becomes 200 x 100. When the size
    // cannot be told in advance, the picture is read at its full size.
    if (size.isValid()) reader.setScaledSize(size.scaled(thumbnailBounds(), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return bytes;
}

// A picture of the movie or image a card's slide plays. Nothing when the file is missing
// or is no image this build can read.
std::optional<QByteArray> mediaThumbnail(const QUrl& documentURL, const QString& filename)
{
    // toLocalFile() below gives a usable path only for a file URL.
    if (!documentURL.isLocalFile()) return std::nullopt;
    // The name comes from the document: only a file inside "Media" may be read.
    const auto path = packageMediaPath(documentURL.toLocalFile(), filename);
    if (!path) return std::nullopt;
    QImageReader reader(*path);
    return fittedPNG(reader);
}

// A slide image's own bytes. The index is rewritten on every save, so a picture larger
// than a thumbnail is kept as a fitted copy rather than whole.
QByteArray imageThumbnail(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Bytes that already fit, or whose size cannot be told, go into the index unchanged in their
    // own format. A 200 x 113 picture passes through; a 400 x 100 one is too wide and is
    // re-encoded as 200 x 50.
    if (!size.isValid() || (size.width() <= thumbnailBounds().width() && size.height() <= thumbnailBounds().height()))
        return bytes;
    // If decoding or encoding fails, the original bytes are kept in spite of their size.
    return fittedPNG(reader).value_or(bytes);
}

} // namespace

Json SpotlightIndex::Item::toJson() const
{
    Json out{{"identifier", identifier}, {"domainIdentifier", domainIdentifier}, {"contentType", contentType},
             {"title", title}};
    // Optional members are left out when unset, and fromJson() looks them up with find() rather
    // than require() to match.
    if (contentDescription) out["contentDescription"] = *contentDescription;
    out["textContent"] = textContent;
    if (thumbnailData) out["thumbnailData"] = json::fromData(*thumbnailData);
    return out;
}

SpotlightIndex::Item SpotlightIndex::Item::fromJson(const Json& value)
{
    if (!value.is_object()) throw CodingError("a search item is no object");
    Item item;
    item.identifier = json::toQString(json::require(value, "identifier"));
    item.domainIdentifier = json::toQString(json::require(value, "domainIdentifier"));
    item.contentType = json::toQString(json::require(value, "contentType"));
    item.title = json::toQString(json::require(value, "title"));
    if (const Json* description = json::find(value, "contentDescription"))
        item.contentDescription = json::toQString(*description);
    item.textContent = json::toQString(json::require(value, "textContent"));
    if (const Json* thumbnail = json::find(value, "thumbnailData")) item.thumbnailData = json::toData(*thumbnail);
    return item;
}

QSizeF SpotlightIndex::thumbnailSize() { return {200.0, 200.0 / 1.7777}; }

QString SpotlightIndex::cardIdentifier(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QString SpotlightIndex::normalizedCardIdentifier(const QString& text)
{
    // Text that does not parse gives a null UUID, which is the sign to hand it back as it came.
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? text : cardIdentifier(id);
}

QString SpotlightIndex::cardURLKey(const QString& cardId) { return QStringLiteral("card-url-") + cardId; }

SpotlightIndex::Item SpotlightIndex::makeCardSearchableItem(const Card& card, const QUrl& documentURL,
                                                            const FileWrapper* media)
{
    Item item;
    item.identifier = cardIdentifier(card.id());
    item.domainIdentifier = domainIdentifier;
    item.contentType = cardContentType;

    const std::shared_ptr<Slide>& slide = card.slide.get();
    // With the slide title "Intro" and the card text "Hello", the item is titled "Intro" and
    // described by "Hello". Without a slide title it is titled "Hello" and has no description, so
    // the text is not shown twice.
    if (slide && slide->title.get()) {
        item.title = *slide->title.get();
        item.contentDescription = card.text();
    } else {
        item.title = card.text();
    }
    item.textContent = card.text();

    if (slide) {
        // A media item takes precedence for good: if its file yields no picture, the slide's
        // images are not tried instead.
        if (const auto& mediaItem = slide->mediaItem.get()) {
            item.thumbnailData = mediaThumbnail(documentURL, mediaItem->filename.get());
        } else if (slide->imageFilename.get() || slide->backgroundImageFilename.get()) {
            auto bytes = slide->fileWrapper(SlideImageType::content(), media);
            // The background also steps in when a content image is named but its bytes cannot be
            // had.
            if (!bytes) bytes = slide->fileWrapper(SlideImageType::background(), media);
            if (bytes) item.thumbnailData = imageThumbnail(*bytes);
        }
    }

    // Needs the identifier set above. It is written before the index is called, so a card's
    // document stays recorded even if indexing then fails.
    Defaults::standard().setValue(cardURLKey(item.identifier), json::fromUrl(documentURL));
    return item;
}

void SpotlightIndex::indexCardsInSpotlight(const TarquelleDoc& document, const std::optional<QUrl>& fileURL)
{
    if (!fileURL) return;
    QList<Item> items;
    for (const auto& card : document.script()->cards())
        items.append(makeCardSearchableItem(*card, *fileURL, document.container().get()));
    QString error;
    // The call is made even for a document without cards, with an empty list.
    if (!CardSearchIndex::shared().index(items, &error)) logLine(QStringLiteral("Could not index cards: ") + error);
}

} // namespace vantle
