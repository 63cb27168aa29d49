#include "app/editor/cards/CardEditZoneInstaller.h"

#include "app/editor/cards/StudioEditZoneTriggersRow.h"
#include "app/editor/cards/CardEditorViewMakers.h"

namespace vantle {

void CardEditZoneInstaller::install()
{
    CardEditorViewMakers::installed().editZone = [](const std::shared_ptr<TarquelleDoc>& doc, UndoManager* undoManager,
                                                    QWidget* parent) -> CardEditZoneView* {
        return new StudioEditZoneTriggersRow(doc, undoManager, parent);
    };
}

} // namespace vantle
