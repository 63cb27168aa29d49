/*
 * Answers desktop search calls over D-Bus by passing them to DesktopCardSearch and packing its
 * items into the maps the interface expects. The element type is registered in the constructor,
 * before publish() can expose the object. A successful publish() stores the connection, which the
 * destructor uses to withdraw the object.
 */
#include "app/shell/SearchProvider.h"

#include <QDBusMetaType>

namespace vantle {

namespace {

void registerTypes()
{
    // The static initialiser runs the registration once, however many providers are made.
    static const bool registered = [] {
        // Qt D-Bus can only marshal a list of maps, the return type of GetResultMetas(), after its
        // type is registered.
        qDBusRegisterMetaType<QList<QVariantMap>>();
        return true;
    }();
    (void)registered;
}

} // namespace

const QString SearchProvider::objectPath = QStringLiteral("/oskavel/VantleKestrune/SearchProvider");
const QString SearchProvider::interfaceName = QStringLiteral("org.gnome.Shell.SearchProvider2");

SearchProvider::SearchProvider(CardSearchIndex& index, QObject* parent) : QObject(parent), search_(index)
{
    registerTypes();
}

SearchProvider::~SearchProvider()
{
    // Empty unless publish() succeeded, so a provider that was refused the path does not
    // unregister whatever holds it.
    if (connection_) connection_->unregisterObject(objectPath);
}

bool SearchProvider::publish(QDBusConnection connection)
{
    // Exports only the slots marked Q_SCRIPTABLE; other members stay off the bus.
    if (!connection.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) return false;
    connection_ = connection;
    return true;
}

QStringList SearchProvider::GetInitialResultSet(const QStringList& terms) { return search_.find(terms); }

QStringList SearchProvider::GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms)
{
    return search_.narrow(previousResults, terms);
}

QList<QVariantMap> SearchProvider::GetResultMetas(const QStringList& identifiers)
{
    QList<QVariantMap> metas;
    for (const QString& identifier : identifiers) {
        const auto item = search_.item(identifier);
        // The reply can be shorter than the request: three identifiers with one unknown give two
        // maps, in the order asked. Callers match them by "id", not by position.
        if (!item) continue;
        QVariantMap meta{{QStringLiteral("id"), item->identifier}, {QStringLiteral("name"), item->title}};
        if (item->contentDescription) meta.insert(QStringLiteral("description"), *item->contentDescription);
        // An invalid variant means no picture, and the key is then left out.
        if (const QVariant icon = DesktopCardSearch::iconData(*item); icon.isValid())
            meta.insert(QStringLiteral("icon-data"), icon);
        metas.append(meta);
    }
    return metas;
}

void SearchProvider::ActivateResult(const QString& identifier, const QStringList& /*terms*/, uint /*timestamp*/)
{
    search_.activate(identifier);
}

void SearchProvider::LaunchSearch(const QStringList& /*terms*/, uint /*timestamp*/) {}

} // namespace vantle
