/*
 * Builds a message box for one of three check outcomes and shows it without waiting for an answer.
 * The box therefore lives on the heap and deletes itself when closed, after this function has
 * returned.
 */
#include "app/shell/views/UpdateCheckAlert.h"

#include "app/control/DesktopOpener.h"
#include "app/shell/Bundle.h"

#include <QMessageBox>
#include <QPushButton>

namespace vantle {

void UpdateCheckAlert::show(const Updater::CheckResult& result)
{
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Software Update"));
    switch (result.kind) {
    case Updater::CheckResult::Kind::updateAvailable: {
        // An updateAvailable result must carry an item, since it is dereferenced without a test.
        const Appcast::Item& item = *result.item;
        box->setIcon(QMessageBox::Information);
        // The short version is preferred; an item with only version "210" is announced as 210.
        box->setText(QStringLiteral("%1 %2 is available.").arg(Bundle::name(), item.shortVersion.isEmpty() ? item.version : item.shortVersion));
        box->setInformativeText(QStringLiteral("You have version %1.").arg(Bundle::shortVersionString()));
        // Without a valid page the box offers only "Later".
        if (item.page.isValid()) {
            QPushButton* open = box->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
            // The handler runs after show has returned, when `result` may be gone, so it keeps its
            // own copy of the address.
            const QUrl page = item.page;
            QObject::connect(open, &QPushButton::clicked, box, [page] { DesktopOpener::open(page); });
        }
        box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
        break;
    }
    case Updater::CheckResult::Kind::upToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("You're up to date!"));
        box->setInformativeText(QStringLiteral("%1 %2 is the newest version.").arg(Bundle::name(), Bundle::shortVersionString()));
        box->addButton(QMessageBox::Ok);
        break;
    case Updater::CheckResult::Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(QStringLiteral("Checking for updates failed."));
        box->setInformativeText(result.error);
        box->addButton(QMessageBox::Ok);
        break;
    }
    box->show();
}

} // namespace vantle
