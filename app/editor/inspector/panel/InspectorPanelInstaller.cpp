#include "app/editor/inspector/panel/InspectorPanelInstaller.h"

#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/inspector/LayoutPicker.h"
#include "app/editor/inspector/LayoutPickerContent.h"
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
    // The slide layout button of the card editor and the live preview.
    makers.layoutPicker = [](const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                             const std::shared_ptr<Slide>& slide, QWidget* parent) -> QWidget* {
        return new LayoutPicker(doc, card, slide, parent);
    };
}

void InspectorPanelInstaller::uninstall()
{
    auto& makers = InspectorViewMakers::installed();
    makers.inspectorView = nullptr;
    makers.inspectorToolbar = nullptr;
    makers.layoutPicker = nullptr;
}

} // namespace vantle
