// One scene of OBS Studio as its WebSocket interface lists it, and a rename it reports.
// The scene selector tells list rows apart by `index`; cards store the `name`.
#pragma once

#include <QString>

#include <vector>

namespace vantle {

struct OBSScene {
    int index = 0;   // OBS's "sceneIndex": it numbers from the bottom of its own list
    QString name;    // OBS's "sceneName"

    struct NameChange {
        QString from;
        QString to;
        friend bool operator==(const NameChange&, const NameChange&) = default;
    };

    friend bool operator==(const OBSScene&, const OBSScene&) = default;

    // Highest index first, the order OBS shows; equal indexes keep their order.
    static std::vector<OBSScene> sortedByIndex(std::vector<OBSScene> scenes);
};

} // namespace vantle
