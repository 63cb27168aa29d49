#include "app/editor/inspector/panel/InspectorPanelInstaller.h"

#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/inspector/panel/InspectorToolbar.h"
#include "app/editor/inspector/panel/InspectorView.h"
#include "app/shell/Presentation.h"

namespace vantle {

void InspectorPanelInstaller::install()
{
    auto& makers = InspectorViewMakers::installed();
    makers.inspectorView = [](const std::shared_ptr<TarquelleDoc>& doc, DocumentWindowState& windowState,
                              QWidget* parent) -> QWidget* {
        return new InspectorView(doc, windowState, Presentation::shared(), parent);
    };
    makers.inspectorToolbar = [](Binding<bool> isPresented, DocumentWindowState& windowState,
                                 QWidget* parent) -> QWidget* {
        return new InspectorToolbar(std::move(isPresented), windowState, parent);
    };
}

void InspectorPanelInstaller::uninstall()
{
    auto& makers = InspectorViewMakers::installed();
    makers.inspectorView = nullptr;
    makers.inspectorToolbar = nullptr;
}

} // namespace vantle
