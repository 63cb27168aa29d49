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

namespace {
// Windows that stand in front of a main window without taking its place: dialogs,
// alerts, popups and tool windows.
bool isAuxiliary(const QWidget* window)
{
    switch (window->windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Popup:
    case Qt::Tool:
    case Qt::ToolTip:
    case Qt::SplashScreen: return true;
    default: return false;
    }
}

// The main window `window` is, or belongs to as one of its dialogs or menus; none for an
// auxiliary window of nobody's.
QWidget* owningMainWindow(QWidget* window)
{
    for (QWidget* widget = window; widget; widget = widget->parentWidget())
        if (widget->isWindow() && !isAuxiliary(widget)) return widget;
    return nullptr;
}
} // namespace

FocusedDocument::FocusedDocument()
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (QWidget* main = owningMainWindow(QApplication::activeWindow())) lastMain_ = main;
        emit changed();
    });
}

DocumentWindow* FocusedDocument::window() const
{
    QWidget* active = QApplication::activeWindow();
    if (!active) return nullptr;
    QWidget* main = owningMainWindow(active);
    if (!main && lastMain_ && lastMain_->isVisible()) main = lastMain_;
    return qobject_cast<DocumentWindow*>(main);
}

std::shared_ptr<TarquelleDoc> FocusedDocument::document() const
{
    DocumentWindow* window = this->window();
    return window ? window->document() : nullptr;
}

} // namespace vantle
