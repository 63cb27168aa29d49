// mimoLive's remote-control interface as far as the client uses it, on a loopback HTTP
// server: the open documents (JSON:API), each document's layer sets, and the recall that
// makes a layer set the active one. Any other path answers 404.
#pragma once

#include "platform/core/Json.h"
#include "tests/app/shell/LoopbackHttpPeer.h"

#include <QString>

#include <vector>

namespace vantle::test {

// The documents are plain public state: a test fills or edits them directly, answer() reads them
// afresh for each request, and a recall writes the active flags back, where the test can check
// them. Since the handler captures this, the object has to stay where it was built.
class MimoLivePeer {
public:
    struct LayerSet {
        QString id;
        QString name;
        bool active = false;
    };
    struct Document {
        QString id;
        QString name;
        std::vector<LayerSet> layerSets;
    };

    std::vector<Document> documents;
    // Declared after documents, so the list exists before the server can ask for it and is
    // destroyed only after the server is gone.
    LoopbackHttpPeer http{[this](const LoopbackHttpPeer::Request& request) { return answer(request); }};

    // Public so that a test that installs its own handler can still pass the other requests on to
    // it.
    LoopbackHttpPeer::Response answer(const LoopbackHttpPeer::Request& request);

private:
    static Json resource(const LayerSet& set)
    {
        return {{"id", json::toStd(set.id)}, {"type", "layer-sets"},
                {"attributes", {{"name", json::toStd(set.name)}, {"active", set.active}}}};
    }

    // Gives a pointer into the vector, valid until documents is resized, or null for an unknown
    // id.
    Document* find(const QString& id)
    {
        for (auto& document : documents)
            if (document.id == id) return &document;
        return nullptr;
    }

    static LoopbackHttpPeer::Response notFound()
    {
        return LoopbackHttpPeer::Response::json(R"({"errors":[{"status":"404","title":"Not Found"}]})", 404);
    }
};

inline LoopbackHttpPeer::Response MimoLivePeer::answer(const LoopbackHttpPeer::Request& request)
{
    const QStringList parts = request.path.split(u'/');   // "", "api", "v1", ...
    // The size is tested first, so the indexing after it stays in range for short paths such as
    // "/".
    if (request.method != "GET" || parts.size() < 4 || parts[1] != QLatin1String("api") || parts[2] != QLatin1String("v1") ||
        parts[3] != QLatin1String("documents"))
        return notFound();
    if (parts.size() == 4) {
        Json data = Json::array();
        for (const auto& document : documents) {
            // The document list names layer sets by id and type only; their names and active flags
            // come from the layer-sets path.
            Json identifiers = Json::array();
            for (const auto& set : document.layerSets)
                identifiers.push_back({{"id", json::toStd(set.id)}, {"type", "layer-sets"}});
            data.push_back({{"id", json::toStd(document.id)}, {"type", "documents"},
                            {"attributes", {{"name", json::toStd(document.name)}, {"duration", 0}}},
                            {"relationships", {{"layer-sets", {{"data", identifiers}}}}}});
        }
        return LoopbackHttpPeer::Response::json(json::dump(Json{{"data", data}}));
    }
    Document* document = find(parts[4]);
    if (!document || parts.size() < 6 || parts[5] != QLatin1String("layer-sets")) return notFound();
    if (parts.size() == 6) {
        Json data = Json::array();
        for (const auto& set : document->layerSets) data.push_back(resource(set));
        return LoopbackHttpPeer::Response::json(json::dump(Json{{"data", data}}));
    }
    // "/api/v1/documents/d1/layer-sets/l2/recall" splits into 8 parts, with d1 at 4 and l2 at 6.
    // Seven parts, a layer set without "recall", fall through to the 404.
    if (parts.size() == 8 && parts[7] == QLatin1String("recall")) {
        LayerSet* recalled = nullptr;
        for (auto& set : document->layerSets) {
            // Assigned for every set, so recalling l2 also switches l1 off.
            set.active = set.id == parts[6];
            if (set.active) recalled = &set;
        }
        if (!recalled) return notFound();
        // A recall's reply wraps the layer set in "data" twice, unlike the lists above.
        return LoopbackHttpPeer::Response::json(json::dump(Json{{"data", {{"data", resource(*recalled)}}}}));
    }
    return notFound();
}

} // namespace vantle::test
