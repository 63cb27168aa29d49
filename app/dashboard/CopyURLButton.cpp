#include "app/dashboard/CopyURLButton.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

namespace vantle {

QAction* CopyURLButton::addTo(QMenu* menu, const QString& url, const QString& title, QObject* owner,
                              std::function<void(bool)> copied)
{
    // A menu item has one line: the title, then the URL, as the item's text.
    QAction* action = menu->addAction(title + QStringLiteral("\n") + url);
    action->setToolTip(url);
    QObject::connect(action, &QAction::triggered, owner, [url, owner, copied = std::move(copied)] { copy(url, owner, copied); });
    return action;
}

void CopyURLButton::copy(const QString& url, QObject* owner, const std::function<void(bool)>& copied)
{
    // Plain text only: what the clipboard held before is replaced as a whole.
    auto* data = new QMimeData;
    data->setText(url);
    QGuiApplication::clipboard()->setMimeData(data);
    if (!copied) return;
    copied(true);
    QTimer::singleShot(copiedMs, owner, [copied] { copied(false); });
}

} // namespace vantle
