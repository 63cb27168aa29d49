/*
 * Fills the factory slots through which a document window gets its inspector column and toolbar,
 * and connects the inspector's image slots to card editing. The slots are process-wide, so
 * installing affects the widgets made afterwards and leaves existing ones alone.
 */
#include "app/editor/inspector/panel/InspectorPanelInstaller.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/inspector/panel/InspectorImageDropZones.h"
#include "app/editor/inspector/panel/InspectorToolbar.h"
#include "app/editor/inspector/panel/InspectorView.h"
#include "app/shell/Presentation.h"

namespace vantle {

void InspectorPanelInstaller::install()
{
    auto& makers = InspectorViewMakers::installed();
    makers.inspectorView = [](const std::shared_ptr<TarquelleDoc>& doc, DocumentWindowState& windowState,
                              QWidget* parent) -> QWidget* {
        // The shared presentation is fetched when a view is made, not at install time.
        return new InspectorView(doc, windowState, Presentation::shared(), parent);
    };
    makers.inspectorToolbar = [](Binding<bool> isPresented, DocumentWindowState& windowState,
                                 QWidget* parent) -> QWidget* {
        return new InspectorToolbar(std::move(isPresented), windowState, parent);
    };
    // The image slots get card editing's drop zone, whenever card editing has installed it.
    InspectorImageDropZones::installed() = [](const std::shared_ptr<TarquelleDoc>& doc, const std::shared_ptr<Card>& card,
                                              const std::shared_ptr<Slide>& slide, const SlideImageType& type,
                                              QWidget* parent) -> QWidget* {
        // Looked up on every call, so card editing may install its maker before or after this.
        // Until it does, the null result makes InspectorImageDropZones::make() fall back to its
        // label.
        const auto& make = CardEditorViewMakers::installed().imageDropZone;
        return make ? make(doc, card, slide, type, parent) : nullptr;
    };
}

// Empties the same three slots that install() fills; the two must be kept in step.
void InspectorPanelInstaller::uninstall()
{
    auto& makers = InspectorViewMakers::installed();
    makers.inspectorView = nullptr;
    makers.inspectorToolbar = nullptr;
    InspectorImageDropZones::installed() = nullptr;
}

} // namespace vantle
