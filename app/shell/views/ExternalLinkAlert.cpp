#include "app/shell/views/ExternalLinkAlert.h"

#include "app/shell/views/WindowPlacement.h"

#include <QMessageBox>

namespace vantle {

QMessageBox* ExternalLinkAlert::open(ExternalLink::Kind kind, const QWidget* parent)
{
    const ExternalLink link(kind);
    if (link.open()) return nullptr;
    const std::optional<QUrl> url = link.url();
    QString text, detail;
    if (!url) {
        text = QStringLiteral("There is no address to open.");
        detail = QStringLiteral("The address for this item is not set or is not valid.");
    } else if (url->scheme() == QLatin1String("mailto")) {
        text = QStringLiteral("No mail program opened.");
        detail = QStringLiteral("This desktop has no program set up for e-mail. Write to %1 yourself.").arg(url->path());
    } else {
        text = QStringLiteral("No web browser opened.");
        detail = QStringLiteral("This desktop has no program set up for web pages. Open this address in a browser:\n%1")
                     .arg(url->toString());
    }
    auto* box = new QMessageBox(QMessageBox::Information, text, text, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("externalLinkAlert"));
    box->setInformativeText(detail);
    // The address can be selected and copied from the message.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    WindowPlacement::show(box, parent);
    return box;
}

} // namespace vantle
