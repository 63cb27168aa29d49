// The running program as the wiring tests meet it: its parts and the application object,
// and new document windows of documents the test makes. Ending it closes those windows
// (unsaved changes dropped) and then the program, in the order the program itself does,
// also when a test stops early.
#pragma once

#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/main/ProgramParts.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace vantle::test {

struct RunningProgram {
    std::unique_ptr<ProgramParts> parts = std::make_unique<ProgramParts>();
    std::unique_ptr<TarquelleApp> app = std::make_unique<TarquelleApp>();

    // A new untitled window on the document `make` gives; nullptr when none opened.
    DocumentWindow* openNewDocument(std::function<std::shared_ptr<TarquelleDoc>()> make, bool show = false)
    {
        DocumentController::shared().setNewDocumentFactory(std::move(make));
        DocumentWindow* window = DocumentController::shared().newDocument();
        if (!window) return nullptr;
        windows_.emplace_back(window);
        if (show) window->show();
        spinEvents();
        return window;
    }
    DocumentWindow* openNewDocument(const QString& text, bool show = false)
    {
        return openNewDocument([text] { return TarquelleDoc::fromText(text); }, show);
    }
    // The card list of a new document window on `text`, shown and active (its window is
    // the list's window()); nullptr when the window did not open or come to the front.
    DeckCardList* openActiveCardList(const QString& text)
    {
        DocumentWindow* window = openNewDocument(text, true);
        if (!window) return nullptr;
        window->activateWindow();
        auto* root = window->findChild<DocumentWindowRoot*>();
        if (!QTest::qWaitForWindowActive(window) || !root) return nullptr;
        return root->deckEditorWindow()->cardList();
    }

    ~RunningProgram()
    {
        for (const QPointer<DocumentWindow>& window : windows_) {
            if (!window) continue;
            window->setWindowModified(false);
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spinEvents();
        app.reset();
        parts.reset();
    }

private:
    std::vector<QPointer<DocumentWindow>> windows_;
};

} // namespace vantle::test
