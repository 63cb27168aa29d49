#include "app/editor/cards/CardEditZoneInstaller.h"

#include "app/editor/cards/CardEditZone.h"
#include "app/editor/cards/CardEditorViewMakers.h"

namespace vantle {

void CardEditZoneInstaller::install()
{
    CardEditorViewMakers::installed().editZone = [](const std::shared_ptr<TarquelleDoc>& doc, UndoManager* undoManager,
                                                    QWidget* parent) -> CardEditZoneView* {
        return new CardEditZone(doc, undoManager, parent);
    };
}

} // namespace vantle
