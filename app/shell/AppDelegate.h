// Receives the application-level events: launch finished, activation, URLs to open,
// termination. Presentation control does the real launch work and handles the URL
// commands; until then each event is logged.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace vantle {

class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate();

    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    // "vantle://" URLs that no window claimed: from the command line, a second start or
    // the application's own links.
    void open(const QList<QUrl>& urls);
    void applicationWillTerminate();
};

} // namespace vantle
