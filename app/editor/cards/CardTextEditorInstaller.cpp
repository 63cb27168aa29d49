#include "app/editor/cards/CardTextEditorInstaller.h"

#include "app/editor/cards/FirstResponderProxyView.h"
#include "app/editor/cards/TextViewEditor.h"
#include "app/editor/window/DeckCardList.h"

namespace vantle {

void CardTextEditorInstaller::install()
{
    CardTextEditor::setFactory([](QWidget* parent) -> CardTextEditor* { return new TextViewEditor(parent); });
    DeckCardList::setFirstResponderProxyMaker(
        [](const std::shared_ptr<TarquelleDoc>& document, DocumentWindowState& windowState, UndoManager* undoManager,
           QWidget* parent) -> QWidget* {
            return new FirstResponderProxyView(document, windowState, undoManager, parent);
        });
}

void CardTextEditorInstaller::uninstall()
{
    CardTextEditor::setFactory({});
    DeckCardList::setFirstResponderProxyMaker({});
}

} // namespace vantle
