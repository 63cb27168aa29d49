/*
 * Sends an asynchronous D-Bus request to the file manager and falls back to opening the containing
 * folder if the reply is an error, a timeout included.
 */
#include "app/shell/FileReveal.h"

#include "app/control/DesktopOpener.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>

namespace vantle {

void FileReveal::reveal(const QUrl& file, const QDBusConnection& bus)
{
    if (!file.isLocalFile()) return;
    QDBusMessage show = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    show.setArguments({QStringList{file.toString(QUrl::FullyEncoded)}, QString()});
    // The watcher outlives this call, so the application owns it and it deletes itself once
    // finished. The lambda captures the folder by value for the same reason.
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(show, 3000), QCoreApplication::instance());
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, pending, [pending, folder] {
        if (pending->isError()) DesktopOpener::open(folder);
        pending->deleteLater();
    });
}

} // namespace vantle
