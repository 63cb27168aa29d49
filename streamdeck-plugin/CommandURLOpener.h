// Hands a key's "vantle://" command URL to the application the way the desktop hands it
// a URL: the org.freedesktop.Application Open call on the application's bus name, with
// no activation token, so the application carries the command out without coming to
// the front. The bus starts the application when it is not running (its D-Bus service
// file). Without a session bus the desktop's URL opener (xdg-open) gets the URL instead.
// Keys pressed one after another are carried out in that order: each call goes once the
// one before has been answered (a round trip is well under a millisecond), and the rest
// wait in turn. A call the bus cannot deliver, or an opener that is not installed, is only
// logged; calls still waiting when the opener goes are sent all the same.
#pragma once

#include "app/link/ConnectionLogger.h"

#include <QDBusConnection>
#include <QString>

#include <deque>
#include <memory>

namespace vantle {

class CommandURLOpener : public ConnectionLogger {
public:
    explicit CommandURLOpener(QDBusConnection bus, QString busName);

    void open(const QString& urlText) const;

private:
    struct Calls {
        QDBusConnection bus;
        QString busName;
        std::deque<QString> waiting;
        bool inFlight = false;
    };
    static void sendNext(const std::shared_ptr<Calls>& calls);

    std::shared_ptr<Calls> calls_;
};

} // namespace vantle
