/*
 * Registers a maker that builds a StudioEditZoneTriggersRow for each edit zone asked for, and
 * clears it again on uninstall.
 */
#include "app/editor/cards/CardEditZoneInstaller.h"

#include "app/editor/cards/StudioEditZoneTriggersRow.h"
#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/control/OBSWebSocketClient.h"

#include <QPointer>

namespace vantle {

void CardEditZoneInstaller::install(OBSWebSocketClient* obs)
{
    CardEditorViewMakers::installed().editZone = [obs = QPointer<OBSWebSocketClient>(obs)](
                                                     const std::shared_ptr<TarquelleDoc>& doc, UndoManager* undoManager,
                                                     QWidget* parent) -> CardEditZoneView* {
        // The guarded pointer is read at each call, so zones made after the client is destroyed
        // get null instead of a dangling pointer.
        return new StudioEditZoneTriggersRow(doc, undoManager, obs.data(), parent);
    };
}

void CardEditZoneInstaller::uninstall() { CardEditorViewMakers::installed().editZone = nullptr; }

} // namespace vantle
