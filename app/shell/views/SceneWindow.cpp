#include "app/shell/views/SceneWindow.h"

#include <QShowEvent>

namespace vantle {

SceneWindow::SceneWindow(QString identifier, const QString& title, QWidget* content, Qt::WindowFlags flags)
    : QMainWindow(nullptr, flags), identifier_(std::move(identifier))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(identifier_);
    setWindowTitle(title);
    setCentralWidget(content);
}

void SceneWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system (de-minimising); the ones
    // that matter are the window being shown by the application.
    if (!event->spontaneous()) emit appeared();
}

} // namespace vantle
