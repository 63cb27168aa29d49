// The share pad's menu item that keeps the current zoom and pan of the shared desktop for
// that desktop, as the zoom its "Reset Zoom" returns to: "Save Zoom for " and the shared
// source's title ("Share" when it has none), with a caption line under it. While nothing
// is shared, or the presenting host shows nothing, there is no item. Only screen
// captures keep what is saved; other sources ignore it. Main thread.
#pragma once

#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace vantle {

class AppState;
class Presentation;

class StoreTransformButton {
public:
    static constexpr const char* caption = "Used when you press Reset Zoom on this desktop";

    // The item's title for the presentation as it is now; none while there is no item.
    static std::optional<QString> title(const Presentation& presentation);
    // Adds the item and its caption line to `menu`; returns the item, or nullptr when
    // there is none.
    static QAction* addTo(QMenu& menu, Presentation& presentation, AppState& appState);
    // What choosing the item does: the shared content transform goes to the presented source.
    static void store(Presentation& presentation, AppState& appState);
};

} // namespace vantle
