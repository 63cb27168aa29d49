/*
 * Parses a reply body into one tree and picks documents and layer sets out of it with small
 * helpers that throw at the first mismatch. All three public functions read a layer set through
 * layerSet(), so lists and recalls follow the same rules. An exception discards the elements
 * already read, so a caller gets a whole result or none.
 */
#include "app/control/MimoLiveReply.h"

#include "platform/core/Json.h"

namespace vantle::MimoLive {

namespace {

[[noreturn]] void fail(const std::string& what) { throw CodingError(what); }

// Returns a reference into the given object, so the parsed tree must outlive it; the public
// functions keep the tree in root until they return.
const Json& member(const Json& object, const char* key)
{
    if (!object.is_object()) fail(std::string("expected an object holding \"") + key + "\"");
    const auto found = object.find(key);
    if (found == object.end()) fail(std::string("key \"") + key + "\" not found");
    return *found;
}

QString text(const Json& object, const char* key)
{
    const Json& value = member(object, key);
    if (!value.is_string()) fail(std::string("\"") + key + "\" is not a text");
    return json::toQString(value);
}

const Json& list(const Json& value, const char* what)
{
    if (!value.is_array()) fail(std::string(what) + " is not a list");
    return value;
}

Document::LayerSet layerSet(const Json& object)
{
    Document::LayerSet set;
    set.id = text(object, "id");
    // Absent or null attributes leave the optional empty. Attributes that are there must hold both
    // a Boolean active and a text name, or the whole reply fails.
    const auto attributes = object.find("attributes");
    if (attributes != object.end() && !attributes->is_null()) {
        const Json& active = member(*attributes, "active");
        if (!active.is_boolean()) fail("\"active\" is not a Boolean");
        set.attributes = Document::LayerSet::Attributes{text(*attributes, "name"), active.get<bool>()};
    }
    return set;
}

std::vector<Document::LayerSet> layerSetList(const Json& value)
{
    std::vector<Document::LayerSet> sets;
    for (const auto& element : list(value, "\"data\"")) sets.push_back(layerSet(element));
    return sets;
}

} // namespace

std::vector<Reply::DocumentRecord> Reply::documents(const QByteArray& body)
{
    const Json root = json::parse(body);
    std::vector<DocumentRecord> documents;
    for (const auto& element : list(member(root, "data"), "\"data\"")) {
        DocumentRecord record;
        record.id = text(element, "id");
        record.attributes.name = text(member(element, "attributes"), "name");
        // A document without layer sets must still carry this relationship with an empty list; a
        // null in its place fails.
        const Json& relationship = member(member(element, "relationships"), "layer-sets");
        record.relationships.layerSets = layerSetList(member(relationship, "data"));
        documents.push_back(std::move(record));
    }
    return documents;
}

std::vector<Document::LayerSet> Reply::layerSets(const QByteArray& body)
{
    const Json root = json::parse(body);
    return layerSetList(member(root, "data"));
}

Document::LayerSet Reply::recalledLayerSet(const QByteArray& body)
{
    const Json root = json::parse(body);
    return layerSet(member(member(root, "data"), "data"));
}

} // namespace vantle::MimoLive
