// The presentation's remote controls on the session bus, for scripts, shortcuts and
// desktop automation: interface "oskavel.VantleKestrune.Intents" with NextCard,
// PreviousCard, Start and Finish. Each call is answered at once with the response code 0
// (an int32: no failure is ever reported); its work runs on a later turn of the main
// thread, exactly as the matching "vantle://" command would.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

namespace vantle {

class IntentsService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "oskavel.VantleKestrune.Intents")
public:
    static const QString objectPath;      // "/oskavel/VantleKestrune"
    static const QString interfaceName;   // "oskavel.VantleKestrune.Intents"

    explicit IntentsService(QObject* parent = nullptr);
    ~IntentsService() override;

    // Serves the interface, and those of the object's adaptors, at objectPath on
    // `connection`; false when that path is taken.
    bool publish(QDBusConnection connection);

public slots:
    // --- The interface ----------------------------------------------------------------
    Q_SCRIPTABLE int NextCard();       // as "vantle://next"
    Q_SCRIPTABLE int PreviousCard();   // as "vantle://previous"
    Q_SCRIPTABLE int Start();          // as "vantle://start"
    Q_SCRIPTABLE int Finish();         // as "vantle://stop"

private:
    std::optional<QDBusConnection> connection_;
};

} // namespace vantle
