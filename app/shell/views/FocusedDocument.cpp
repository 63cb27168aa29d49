#include "app/shell/views/FocusedDocument.h"

#include "app/shell/views/DocumentWindow.h"

#include <QApplication>
#include <QWindow>

namespace vantle {

FocusedDocument& FocusedDocument::shared()
{
    static auto* instance = new FocusedDocument;
    return *instance;
}

FocusedDocument::FocusedDocument()
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusedDocument::changed);
}

std::shared_ptr<TarquelleDoc> FocusedDocument::document() const
{
    // Menus and dialogs of a document window belong to it.
    auto* window = qobject_cast<DocumentWindow*>(QApplication::activeWindow());
    if (!window) return nullptr;
    return window->document();
}

} // namespace vantle
