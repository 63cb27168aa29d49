// A document window with the inspector put in as the program's parts put it in, and
// helpers that reach the window's inspector column and its toolbar buttons.
#pragma once

#include "app/editor/inspector/panel/InspectorPanelInstaller.h"
#include "app/editor/inspector/panel/InspectorToolbar.h"
#include "app/editor/inspector/panel/InspectorView.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/UndoManager.h"
#include "tests/app/editor/window/EditorWindowFixture.h"

#include <QToolBar>

namespace vantle::test {

class InspectorFixture : public EditorWindowFixture {
protected:
    void SetUp() override
    {
        InspectorPanelInstaller::install();
        EditorWindowFixture::SetUp();
    }
    void TearDown() override
    {
        EditorWindowFixture::TearDown();
        InspectorPanelInstaller::uninstall();
    }

    // Opens a window on `doc` and shows its inspector on `tab` with `selection` selected.
    DeckEditorWindow* openInspector(const std::shared_ptr<TarquelleDoc>& doc, InspectorTab tab,
                                    std::vector<std::shared_ptr<Card>> selection)
    {
        window_ = openActive(doc);
        DeckEditorWindow* editor = editorOf(window_);
        if (!editor) return nullptr;
        editor->windowState().selectedCards = std::move(selection);
        editor->windowState().inspectorTab = tab;
        editor->windowState().showingInspector = true;
        settle(editor);
        return editor;
    }

    static InspectorView* inspectorOf(DeckEditorWindow* editor)
    {
        return editor ? qobject_cast<InspectorView*>(editor->inspector()) : nullptr;
    }
    static InspectorToolbar* toolbarOf(DeckEditorWindow* editor)
    {
        return editor ? editor->toolbar()->findChild<InspectorToolbar*>() : nullptr;
    }
    // Lets queued rebuilds run.
    static void settle(DeckEditorWindow* editor)
    {
        spinEvents();
        if (InspectorView* view = inspectorOf(editor)) view->rebuildIfNeeded();
        spinEvents();
    }

    // Cards from marked texts; the slide of each follows from its text.
    static std::shared_ptr<TarquelleDoc> documentOf(const QStringList& texts) { return document(texts); }

    DocumentWindow* window_ = nullptr;
};

} // namespace vantle::test
