/*
 * Registers two callbacks with the shell, one that builds the editor of a document window and one
 * that fills the Slides menu, and takes them back by installing empty ones. The shell runs them
 * later, for the window or menu it is handling, so nothing is built during install itself.
 */
#include "app/editor/window/EditorWindowInstaller.h"

#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/editor/window/SlideFontMenu.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/views/DocViewWrapper.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/SlidesMenu.h"

#include <QMenu>
#include <QPointer>

namespace vantle {

void EditorWindowInstaller::install()
{
    DocViewWrapper::installEditor([](DocViewWrapper& wrapper, DocumentWindowState& state) -> DocViewWrapper::Editor {
        const auto& document = wrapper.file().document;
        auto* root = new DocumentWindowRoot(document, state, document->undoManager(), Presentation::shared(),
                                            Settings::shared(), &wrapper);
        // The menu callback may outlive the editor, so it holds a QPointer; once the editor is
        // deleted it returns false and leaves the menu alone.
        QPointer<DeckEditorWindow> editor = root->deckEditorWindow();
        return DocViewWrapper::Editor{root, [editor](QMenu& menu) {
                                          return editor && editor->fillCardMenu(menu);
                                      }};
    });
    SlidesMenu::installContent([](QMenu& menu, FocusedDocument& document) { new SlideFontMenu(menu, document); });
}

void EditorWindowInstaller::uninstall()
{
    SlidesMenu::installContent({});
    DocViewWrapper::installEditor({});
}

} // namespace vantle
