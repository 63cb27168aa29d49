// One open mimoLive document as its remote-control interface lists it (a JSON:API
// resource): its id, name and the layer sets its relationships name. `layerSets` is
// filled afterwards from the document's own layer-set request. Main thread.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <optional>
#include <vector>

namespace vantle::MimoLive {

class Document : public ObservableObject {
    Q_OBJECT
public:
    struct LayerSet {
        struct Attributes {
            QString name;
            bool active = false;
            friend bool operator==(const Attributes&, const Attributes&) = default;
        };
        QString id;
        std::optional<Attributes> attributes;
        friend bool operator==(const LayerSet&, const LayerSet&) = default;
    };
    struct Attributes {
        QString name;
    };
    struct Relationships {
        std::vector<LayerSet> layerSets;   // the "layer-sets" relationship's "data"
    };

    Document(QString id, Attributes attributes, Relationships relationships, QObject* parent = nullptr)
        : ObservableObject(parent), id(std::move(id)), attributes(std::move(attributes)),
          relationships(std::move(relationships))
    {
    }

    const QString id;
    const Attributes attributes;
    const Relationships relationships;
    Published<std::vector<LayerSet>> layerSets{this};
};

} // namespace vantle::MimoLive
