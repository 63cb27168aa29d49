// Reads the JSON:API replies of mimoLive's remote-control interface: the envelope
// {"data": ...} around a list of documents, a list of layer sets, or (for a recall) a
// layer set in an envelope of its own. Keys are read exactly as written; a missing
// required key or a value of another type fails the whole reply with CodingError.
#pragma once

#include "app/control/MimoLiveDocument.h"

#include <QByteArray>

#include <vector>

namespace vantle::MimoLive {

struct Reply {
    struct DocumentRecord {
        QString id;
        Document::Attributes attributes;
        Document::Relationships relationships;
    };

    static std::vector<DocumentRecord> documents(const QByteArray& body);
    static std::vector<Document::LayerSet> layerSets(const QByteArray& body);
    // {"data": {"data": layer set}}: the recall's reply is a response of a layer set.
    static Document::LayerSet recalledLayerSet(const QByteArray& body);
};

} // namespace vantle::MimoLive
