#include "app/editor/window/EditorPanels.h"

#include "app/editor/window/EditorVirtualCameraPreview.h"
#include "app/editor/window/MovieControls.h"

namespace vantle {

QWidget* EditorPanels::movieControls(QWidget* parent) { return new MovieControls(parent); }

QWidget* EditorPanels::virtualCameraPreview(const std::shared_ptr<TarquelleDoc>& doc, QWidget* parent)
{
    return new EditorVirtualCameraPreview(doc, parent);
}

} // namespace vantle
