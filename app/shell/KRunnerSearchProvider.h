// Desktop search over the saved cards for the Plasma launcher: the D-Bus runner interface
// (org.kde.krunner1) on the session bus, answering from the card search index through
// DesktopCardSearch, as the GNOME Shell provider does. Running a match opens the card's
// document and scrolls its window to the card. The launcher finds the runner through
// its plug-in file (packaging/oskavel.VantleKestrune.krunner.desktop).
#pragma once

#include "app/shell/DesktopCardSearch.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vantle {

class KRunnerSearchProvider : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")
public:
    static const QString objectPath;      // "/oskavel/VantleKestrune/KRunner"
    static const QString interfaceName;   // "org.kde.krunner1"
    static const QString iconName;        // the application's icon, "oskavel.VantleKestrune"
    // The launcher's rank for a match it may have meant (its "possible match").
    static constexpr int possibleMatch = 30;

    // One match, (sssida{sv}): id, text, icon name, type, relevance (0 to 1) and
    // properties ("subtext", "icon-data").
    struct RemoteMatch {
        QString id;
        QString text;
        QString iconName;
        int type = possibleMatch;
        double relevance = 0;
        QVariantMap properties;
    };
    // An action offered on every match, (sss): id, text, icon name.
    struct RemoteAction {
        QString id;
        QString text;
        QString iconName;
    };

    explicit KRunnerSearchProvider(CardSearchIndex& index, QObject* parent = nullptr);
    ~KRunnerSearchProvider() override;

    // Serves the interface at objectPath on `connection`; false when that path is taken.
    bool publish(QDBusConnection connection);

public slots:
    // --- The interface ----------------------------------------------------------------
    // The cards holding every word of the query: the card's title as text, its
    // description as subtext, its picture as icon-data. Relevance is 1 when every word
    // is in the title, 0.5 when some are found only in the card's text or description.
    Q_SCRIPTABLE QList<vantle::KRunnerSearchProvider::RemoteMatch> Match(const QString& query);
    // There are no actions besides running a match.
    Q_SCRIPTABLE QList<vantle::KRunnerSearchProvider::RemoteAction> Actions();
    // Opens the matched card (the default action, an empty `actionId`); anything else,
    // or a card the index does not hold, does nothing.
    Q_SCRIPTABLE void Run(const QString& matchId, const QString& actionId);

private:
    DesktopCardSearch search_;
    std::optional<QDBusConnection> connection_;
};

QDBusArgument& operator<<(QDBusArgument& argument, const KRunnerSearchProvider::RemoteMatch& match);
const QDBusArgument& operator>>(const QDBusArgument& argument, KRunnerSearchProvider::RemoteMatch& match);
QDBusArgument& operator<<(QDBusArgument& argument, const KRunnerSearchProvider::RemoteAction& action);
const QDBusArgument& operator>>(const QDBusArgument& argument, KRunnerSearchProvider::RemoteAction& action);

} // namespace vantle

Q_DECLARE_METATYPE(vantle::KRunnerSearchProvider::RemoteMatch)
Q_DECLARE_METATYPE(vantle::KRunnerSearchProvider::RemoteAction)
