// Desktop search over the saved cards: the GNOME Shell search-provider interface
// (org.gnome.Shell.SearchProvider2) on the session bus, answering from the card search
// index through DesktopCardSearch. Activating a result opens the card's document and
// scrolls its window to the card, as a card deep link does, without making the card current.
#pragma once

#include "app/shell/DesktopCardSearch.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vantle {

class SearchProvider : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")
public:
    static const QString objectPath;      // "/oskavel/VantleKestrune/SearchProvider"
    static const QString interfaceName;   // "org.gnome.Shell.SearchProvider2"

    explicit SearchProvider(CardSearchIndex& index, QObject* parent = nullptr);
    ~SearchProvider() override;

    // Serves the interface at objectPath on `connection`; false when that path is taken.
    bool publish(QDBusConnection connection);

public slots:
    // --- The interface ----------------------------------------------------------------
    Q_SCRIPTABLE QStringList GetInitialResultSet(const QStringList& terms);
    Q_SCRIPTABLE QStringList GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms);
    // Per known identifier: "id", "name" (the item's title), "description" (when the item
    // has one) and "icon-data" (when it has a picture). Unknown identifiers are left out.
    Q_SCRIPTABLE QList<QVariantMap> GetResultMetas(const QStringList& identifiers);
    Q_SCRIPTABLE void ActivateResult(const QString& identifier, const QStringList& terms, uint timestamp);
    // The shell offers to continue the search in the application; there is no search
    // view to continue it in, so nothing happens.
    Q_SCRIPTABLE void LaunchSearch(const QStringList& terms, uint timestamp);

private:
    DesktopCardSearch search_;
    std::optional<QDBusConnection> connection_;
};

} // namespace vantle
