// One Ecamm Live scene in a scene menu: a plain entry for a scene without nested scenes,
// or a submenu of its children (to any depth) for one with them, which then cannot be
// chosen itself. Choosing an entry writes the scene's UUID into the binding; the entry of
// the bound scene carries a check mark and bold text.
#pragma once

#include "app/shell/Binding.h"
#include "app/shell/EcammResponse.h"

#include <QString>

#include <optional>

class QMenu;

namespace vantle {

struct SceneChildrenSelector {
    static void addTo(QMenu* menu, const EcammResponse::Scene& scene, const Binding<std::optional<QString>>& binding);
};

} // namespace vantle
