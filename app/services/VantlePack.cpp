/*
 * Turns content packs into JSON and back. Reading is all or nothing: fromJson() gives up on the
 * first bad field, and listFromJson(), which runs it on each element, gives up on the first bad
 * pack. The key names are spelled out in both directions, so a renamed key must change in toJson()
 * and fromJson() together.
 */
#include "app/services/VantlePack.h"

namespace vantle {

Json VantlePack::toJson() const
{
    // Nine is the eight keys written every time plus the optional "cards".
    Json object = json::reservedObject(9);
    json::append(object, "id", id);
    json::append(object, "org", json::toStd(org));
    json::append(object, "slug", json::toStd(slug));
    json::append(object, "title", json::toStd(title));
    json::append(object, "markdown", json::toStd(markdown));
    json::append(object, "status", json::toStd(status));
    json::append(object, "group", json::toStd(group));
    Json list = Json::array();
    for (const QUrl& file : files) list.push_back(json::fromUrl(file));
    json::append(object, "files", std::move(list));
    if (cards) json::append(object, "cards", *cards);
    return object;
}

std::optional<VantlePack> VantlePack::fromJson(const Json& object)
{
    // An exception thrown while a field is read ends as nullopt, so callers have one failure form
    // to check.
    try {
        if (!object.is_object()) return std::nullopt;
        VantlePack pack;
        const Json& id = json::require(object, "id");
        // Checked before get(), which would quietly convert a fraction: 7 passes, while 7.5 and
        // "7" are refused.
        if (!id.is_number_integer()) return std::nullopt;
        pack.id = id.get<qint64>();
        pack.org = json::toQString(json::require(object, "org"));
        pack.slug = json::toQString(json::require(object, "slug"));
        pack.title = json::toQString(json::require(object, "title"));
        pack.markdown = json::toQString(json::require(object, "markdown"));
        pack.status = json::toQString(json::require(object, "status"));
        pack.group = json::toQString(json::require(object, "group"));
        const Json& files = json::require(object, "files");
        if (!files.is_array()) return std::nullopt;
        for (const Json& file : files) {
            const QUrl url = json::toUrl(file);
            // A URL without a scheme counts as relative, so "media/a.png" or an empty URL rejects
            // the whole pack.
            if (url.isRelative()) return std::nullopt;
            pack.files.append(url);
        }
        if (const Json* cards = json::find(object, "cards")) {
            if (!cards->is_array()) return std::nullopt;
            pack.cards = *cards;
        }
        return pack;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<VantlePack>> VantlePack::listFromJson(const Json& array)
{
    // An empty array is a valid answer and gives an empty list, not nullopt.
    if (!array.is_array()) return std::nullopt;
    std::vector<VantlePack> packs;
    packs.reserve(array.size());
    for (const Json& element : array) {
        auto pack = fromJson(element);
        if (!pack) return std::nullopt;
        packs.push_back(std::move(*pack));
    }
    return packs;
}

} // namespace vantle
