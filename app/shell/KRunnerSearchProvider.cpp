/*
 * Answers the launcher's D-Bus calls from the card index. The constructor registers the structures
 * with Qt's D-Bus types, which has to happen before publish exports the slots that return them.
 * Match turns a query into terms and builds one structure for each card found; its id is what Run
 * takes to activate that card. publish keeps the connection so that the destructor can withdraw
 * the object.
 */
#include "app/shell/KRunnerSearchProvider.h"

#include <QDBusArgument>
#include <QDBusMetaType>

namespace vantle {

namespace {

using RemoteMatch = KRunnerSearchProvider::RemoteMatch;
using RemoteAction = KRunnerSearchProvider::RemoteAction;

// Terms match anywhere in a word and in either case, so "art" is found in "Start".
bool inTitle(const CardSearchIndex::Item& item, const QStringList& terms)
{
    for (const QString& term : terms)
        if (!item.title.contains(term, Qt::CaseInsensitive)) return false;
    return true;
}

} // namespace

// The order of the fields is the wire signature (sssida{sv}); the reading operator must follow the
// same order.
QDBusArgument& operator<<(QDBusArgument& argument, const RemoteMatch& match)
{
    argument.beginStructure();
    argument << match.id << match.text << match.iconName << match.type << match.relevance << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteMatch& match)
{
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >> match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const RemoteAction& action)
{
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteAction& action)
{
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

namespace {

void registerTypes()
{
    // The static runs the registration once, however many providers are made. A list is a type of
    // its own and needs registering besides its element.
    static const bool registered = [] {
        qDBusRegisterMetaType<RemoteMatch>();
        qDBusRegisterMetaType<QList<RemoteMatch>>();
        qDBusRegisterMetaType<RemoteAction>();
        qDBusRegisterMetaType<QList<RemoteAction>>();
        return true;
    }();
    (void)registered;
}

} // namespace

const QString KRunnerSearchProvider::objectPath = QStringLiteral("/oskavel/VantleKestrune/KRunner");
const QString KRunnerSearchProvider::interfaceName = QStringLiteral("org.kde.krunner1");
const QString KRunnerSearchProvider::iconName = QStringLiteral("oskavel.VantleKestrune");

KRunnerSearchProvider::KRunnerSearchProvider(CardSearchIndex& index, QObject* parent)
    : QObject(parent), search_(index)
{
    registerTypes();
}

KRunnerSearchProvider::~KRunnerSearchProvider()
{
    // connection_ is set only after a successful publish, so an object that someone else
    // registered at this path is left alone.
    if (connection_) connection_->unregisterObject(objectPath);
}

bool KRunnerSearchProvider::publish(QDBusConnection connection)
{
    // Exports only the slots marked Q_SCRIPTABLE, which keeps inherited ones such as deleteLater
    // off the bus.
    if (!connection.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) return false;
    connection_ = connection;
    return true;
}

QList<RemoteMatch> KRunnerSearchProvider::Match(const QString& query)
{
    const QStringList terms = DesktopCardSearch::terms(query);
    QList<RemoteMatch> matches;
    for (const QString& identifier : search_.find(terms)) {
        const auto item = search_.item(identifier);
        // An identifier that find returned may have no item; it is skipped before the optional is
        // read.
        if (!item) continue;
        // With the terms "blue" and "sky", the title "Blue door" gives 0.5 because "sky" must have
        // matched elsewhere.
        RemoteMatch match{item->identifier, item->title, iconName, possibleMatch, inTitle(*item, terms) ? 1.0 : 0.5, {}};
        if (item->contentDescription) match.properties.insert(QStringLiteral("subtext"), *item->contentDescription);
        // An invalid QVariant cannot be sent over D-Bus, so a card without a picture gets no such
        // property.
        if (const QVariant icon = DesktopCardSearch::iconData(*item); icon.isValid())
            match.properties.insert(QStringLiteral("icon-data"), icon);
        matches.append(match);
    }
    return matches;
}

QList<RemoteAction> KRunnerSearchProvider::Actions() { return {}; }

void KRunnerSearchProvider::Run(const QString& matchId, const QString& actionId)
{
    if (actionId.isEmpty()) search_.activate(matchId);
}

} // namespace vantle
