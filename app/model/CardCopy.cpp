/*
 * Builds the records for copied cards and moves them to and from JSON. copies() duplicates live
 * cards and gathers the files they name from the document's container; toJson() reads those files'
 * bytes, and fromJson() wraps such bytes in new file wrappers. Apart from copies(), which leaves
 * out cards that fail to duplicate, errors pass to the caller as exceptions.
 */
#include "app/model/CardCopy.h"

#include "app/model/Card.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Json.h"

namespace vantle {

CardCopy::CardCopy(QUuid originalID, std::shared_ptr<Card> card, Media media)
    : originalID_(originalID), card_(std::move(card)), media_(std::move(media))
{
}

// originalID_ stays the id of the source card, while duplicate() gives the new card a fresh one;
// copying the media map copies pointers only.
std::shared_ptr<CardCopy> CardCopy::again() const
{
    return std::make_shared<CardCopy>(originalID_, card_->duplicate(), media_);
}

CardCopy::Media CardCopy::mediaOf(const std::map<QString, QByteArray>& bytes)
{
    Media media;
    for (const auto& [name, contents] : bytes) media[name] = FileWrapper::regularFile(contents);
    return media;
}

Json CardCopy::toJson() const
{
    Json media = Json::object();
    for (const auto& [name, file] : media_) media[json::toStd(name)] = json::fromData(file->readContents());
    Json object = Json::object();
    object["originalID"] = json::fromUuid(originalID_);
    object["card"] = card_->toJson();
    object["media"] = std::move(media);
    return object;
}

std::shared_ptr<CardCopy> CardCopy::fromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("a copied card is not a JSON object");
    const QUuid originalID = json::toUuid(json::require(json, "originalID"));
    auto card = Card::fromJson(json::require(json, "card"));
    const Json& mediaJson = json::require(json, "media");
    if (!mediaJson.is_object()) throw CodingError("\"media\" of a copied card is not an object");
    Media media;
    for (const auto& [name, value] : mediaJson.items())
        media[QString::fromStdString(name)] = FileWrapper::regularFile(json::toData(value));
    return std::make_shared<CardCopy>(originalID, std::move(card), std::move(media));
}

Json CardCopy::toJson(const List& copies)
{
    Json array = Json::array();
    for (const auto& copy : copies) array.push_back(copy->toJson());
    return array;
}

CardCopy::List CardCopy::listFromJson(const Json& json)
{
    if (!json.is_array()) throw CodingError("copied cards are not a JSON array");
    List copies;
    // An exception from one element leaves the function before the return, so the records read so
    // far are dropped.
    for (const Json& element : json) copies.push_back(fromJson(element));
    return copies;
}

CardCopy::List CardCopy::copies(const std::vector<std::shared_ptr<Card>>& cards, const TarquelleDoc& document)
{
    List result;
    // The document must have a container: it is dereferenced here, even for an empty card list.
    const FileWrapper& folder = *document.container();
    for (const auto& card : cards) {
        if (!card) continue;
        std::shared_ptr<Card> copy;
        try {
            copy = card->duplicate();
        } catch (const std::exception&) {
            continue;
        }
        // Members kept as stored may name media too; the copy carries them so that a
        // later version can still show them.
        QStringList names = card->mediaFilenames();
        names += card->preservedMediaFilenames();
        Media media;
        // Names may repeat or be no file names at all, since the preserved list holds every kept
        // text; the map merges repeats, and the lookup passes over what the folder does not hold.
        for (const QString& name : names) {
            const auto child = folder.child(name);
            // The wrapper, not its bytes: a copy of it, so that a later change of the
            // document's file leaves the copied one as it was.
            if (child && child->isRegularFile()) media[name] = child->clone();
        }
        result.push_back(std::make_shared<CardCopy>(card->id(), std::move(copy), std::move(media)));
    }
    return result;
}

} // namespace vantle
