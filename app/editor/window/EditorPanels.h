// One-line ways for the editor window to place the views of this folder that it hosts:
// the movie playback row and the live program preview over the shared process-wide
// state, and the button of the add-content menu.
#pragma once

#include <memory>

class QWidget;

namespace vantle {

class DocumentWindowState;
class TarquelleDoc;

struct EditorPanels {
    // The playback row of the movie playing as a source (hidden while none plays).
    static QWidget* movieControls(QWidget* parent);
    // The live program preview for the window's document.
    static QWidget* virtualCameraPreview(const std::shared_ptr<TarquelleDoc>& doc, QWidget* parent);
    // The "Add..." button of the add-content menu for the window's selected card.
    static QWidget* addContentButton(const std::shared_ptr<TarquelleDoc>& doc, DocumentWindowState& state,
                                     QWidget* parent);
};

} // namespace vantle
