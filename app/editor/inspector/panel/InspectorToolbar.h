// The inspector's toolbar buttons "Dashboard", "Card" and "Doc". A button shows the
// inspector on its tab, switches a shown inspector to its tab, or hides the inspector
// when its tab is already shown; it is highlighted exactly while the inspector shows its
// tab. The tab lives in the window state, the shown flag in the binding the host gives.
// Main thread.
#pragma once

#include "app/shell/Binding.h"
#include "app/shell/InspectorTab.h"

#include <QWidget>

#include <vector>

namespace vantle {

class DocumentWindowState;
class ToolbarButton;

class InspectorToolbar : public QWidget {
    Q_OBJECT
public:
    InspectorToolbar(Binding<bool> isPresented, DocumentWindowState& windowState, QWidget* parent = nullptr);

    // The tabs of the buttons, in button order: dashboard, card, doc (search has none).
    static const std::vector<InspectorTab>& buttonTabs();
    ToolbarButton* button(InspectorTab tab) const;
    // What pressing the button of `tab` does.
    void press(InspectorTab tab);
    void refresh();

private:
    Binding<bool> isPresented_;
    DocumentWindowState& windowState_;
    std::vector<ToolbarButton*> buttons_;
};

} // namespace vantle
