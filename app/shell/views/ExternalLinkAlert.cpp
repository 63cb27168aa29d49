#include "app/shell/views/ExternalLinkAlert.h"

#include "app/shell/views/WindowPlacement.h"

#include <QMessageBox>

namespace vantle {

QMessageBox* ExternalLinkAlert::open(ExternalLink::Kind kind, const QWidget* parent)
{
    const ExternalLink link(kind);
    if (link.open() || link.url()) return nullptr;   // opened, or DesktopOpener told the user why not
    const QString text = QStringLiteral("There is no address to open.");
    const QString detail = QStringLiteral("The address for this item is not set or is not valid.");
    auto* box = new QMessageBox(QMessageBox::Information, text, text, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("externalLinkAlert"));
    box->setInformativeText(detail);
    box->setAttribute(Qt::WA_DeleteOnClose);
    WindowPlacement::show(box, parent);
    return box;
}

} // namespace vantle
