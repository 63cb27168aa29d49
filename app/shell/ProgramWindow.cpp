/*
 * Gives the window its black picture through the palette, which Qt fills in before any other
 * painting.
 */
#include "app/shell/ProgramWindow.h"

#include <QPalette>

namespace vantle {

ProgramWindow::ProgramWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgramWindow"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
}

} // namespace vantle
