/*
 * Sorts a copy by descending index: indexes 0, 2, 1 come back as 2, 1, 0.
 */
#include "app/control/OBSScene.h"

#include <algorithm>

namespace vantle {

std::vector<OBSScene> OBSScene::sortedByIndex(std::vector<OBSScene> scenes)
{
    std::stable_sort(scenes.begin(), scenes.end(), [](const OBSScene& a, const OBSScene& b) { return a.index > b.index; });
    return scenes;
}

} // namespace vantle
