// Hands a key's "vantle://" command URL to the application the way the desktop hands it
// a URL: the org.freedesktop.Application Open call on the application's bus name, with
// no activation token, so the application carries the command out without coming to
// the front. The bus starts the application when it is not running (its D-Bus service
// file). Without a session bus the desktop's URL opener (xdg-open) gets the URL instead.
// The outcome is not awaited; a call the bus cannot deliver, or an opener that is not
// installed, is only logged.
#pragma once

#include "app/link/ConnectionLogger.h"

#include <QDBusConnection>
#include <QString>

namespace vantle {

class CommandURLOpener : public ConnectionLogger {
public:
    explicit CommandURLOpener(QDBusConnection bus, QString busName);

    void open(const QString& urlText) const;

private:
    QDBusConnection bus_;
    QString busName_;
};

} // namespace vantle
