/*
 * Creates three views of the document window behind plain QWidget pointers, so a caller needs
 * neither their headers nor their types; each call makes a new widget, handed the given parent,
 * and stores no pointer to it.
 */
#include "app/editor/window/EditorPanels.h"

#include "app/editor/window/AddContentButton.h"
#include "app/editor/window/EditorVirtualCameraPreview.h"
#include "app/editor/window/MovieControls.h"

namespace vantle {

QWidget* EditorPanels::movieControls(QWidget* parent) { return new MovieControls(parent); }

QWidget* EditorPanels::virtualCameraPreview(const std::shared_ptr<TarquelleDoc>& doc, QWidget* parent)
{
    return new EditorVirtualCameraPreview(doc, parent);
}

QWidget* EditorPanels::addContentButton(const std::shared_ptr<TarquelleDoc>& doc, DocumentWindowState& state,
                                        QWidget* parent)
{
    return new AddContentButton(doc, state, parent);
}

} // namespace vantle
