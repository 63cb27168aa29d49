/*
 * Lists the application windows on the X screen with their titles, owners and places. Candidates
 * come from the window manager's client list, or from the root's children where there is none.
 * ask() sends a window's requests and returns their cookies, and collect() later redeems them in
 * the same connection. owner() then matches the window's class against an index of the installed
 * desktop entries, built once on first use. Windows that are gone, not viewable, or a dock or
 * desktop are left out of the list, but describe() does not filter.
 */
#include "platform/capture/WindowList.h"

#include "platform/capture/XcbConnection.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QStandardPaths>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vantle {

namespace {

struct DesktopEntry {
    QString id;
    QString name;
};

// The installed desktop entries by the lower-cased window class they serve: their
// StartupWMClass, their file name and the last part of a reverse-DNS file name (so that
// "org.mozilla.firefox" serves the class "firefox"). Read once: entries installed while
// the program runs are only seen after a restart.
class DesktopEntryIndex {
public:
    static const DesktopEntryIndex& shared()
    {
        // Built by the first caller, which therefore pays for reading the entries; C++ makes
        // others arriving meanwhile wait. It is const afterwards, so lookups need no lock.
        static const DesktopEntryIndex index;
        return index;
    }

    const DesktopEntry* forClass(const QString& windowClass) const
    {
        const auto found = byClass_.constFind(windowClass.toLower());
        // The pointer leads into the index, which does not change once built, so it stays valid
        // while the program runs.
        return found == byClass_.constEnd() ? nullptr : &*found;
    }

private:
    DesktopEntryIndex()
    {
        // Earlier directories win, as the desktop-entry rules say.
        const QStringList roots = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
        // Matches by file name are held back until all directories are read. A StartupWMClass
        // found in a later directory thus still beats a mere file name from an earlier one.
        QHash<QString, DesktopEntry> fallbacks;
        for (const QString& root : roots) {
            QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QString id = QDir(root).relativeFilePath(path);
                id.chop(int(std::strlen(".desktop")));
                // Subdirectories become part of the id: tools/viewer.desktop below a root gives
                // "tools-viewer".
                id.replace(QLatin1Char('/'), QLatin1Char('-'));
                read(path, id, fallbacks);
            }
        }
        for (auto it = fallbacks.cbegin(); it != fallbacks.cend(); ++it)
            if (!byClass_.contains(it.key())) byClass_.insert(it.key(), it.value());
    }

    void read(const QString& path, const QString& id, QHash<QString, DesktopEntry>& fallbacks)
    {
        QFile file(path);
        // Files above 256 KiB and unreadable ones are skipped without an error and leave no key
        // behind, so an entry from a later directory can still take the place.
        if (file.size() > 256 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
        DesktopEntry entry{id, {}};
        QString wmClass;
        bool inMain = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                // Other groups, such as the actions of an entry, have Name keys of their own that
                // would overwrite the application's name.
                inMain = line == QLatin1String("[Desktop Entry]");
                continue;
            }
            if (!inMain) continue;
            // The equals sign belongs to the match, so translated keys such as "Name[de]=" are
            // passed over and the untranslated name is used.
            if (line.startsWith(QLatin1String("Name="))) entry.name = line.mid(5);
            else if (line.startsWith(QLatin1String("StartupWMClass="))) wmClass = line.mid(15);
        }
        if (entry.name.isEmpty()) entry.name = id;
        // The first entry to claim a class keeps it, which is how the order of the directories
        // takes effect.
        if (!wmClass.isEmpty() && !byClass_.contains(wmClass.toLower())) byClass_.insert(wmClass.toLower(), entry);
        const QString lower = id.toLower();
        if (!fallbacks.contains(lower)) fallbacks.insert(lower, entry);
        // "org.example.Viewer" is filed under "org.example.viewer" and "viewer". An id without a
        // dot comes back whole, equals `lower` and is not filed a second time.
        const QString last = lower.section(QLatin1Char('.'), -1);
        if (last != lower && !fallbacks.contains(last)) fallbacks.insert(last, entry);
    }

    QHash<QString, DesktopEntry> byClass_;
};

QString processName(std::int64_t pid)
{
    if (pid <= 0) return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    // The kernel ends the name with a newline, which trimmed() removes.
    return QString::fromUtf8(comm.read(256)).trimmed();
}

std::optional<WindowInfo::Application> owner(const std::optional<QByteArray>& wmClass, std::optional<QByteArray> pidBytes)
{
    std::int64_t pid = 0;
    // The id is a 32-bit CARDINAL. It is copied out because the byte array promises no alignment,
    // and a shorter or missing property leaves 0, meaning unknown.
    if (pidBytes && pidBytes->size() >= 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, pidBytes->constData(), 4);
        pid = value;
    }
    // WM_CLASS holds "instance\0class\0".
    QString instance, klass;
    if (wmClass) {
        // "navigator\0Firefox\0" splits into "navigator", "Firefox" and an empty rest. value(1)
        // gives an empty array when there is no second part, and the instance then serves as the
        // class.
        const QList<QByteArray> parts = wmClass->split('\0');
        if (!parts.isEmpty()) instance = QString::fromLocal8Bit(parts.value(0));
        klass = QString::fromLocal8Bit(parts.value(1));
        if (klass.isEmpty()) klass = instance;
    }
    // A process id alone is enough for an owner: its name is then read from /proc and its
    // bundleIdentifier stays empty.
    if (klass.isEmpty() && pid == 0) return std::nullopt;
    WindowInfo::Application application;
    application.processId = pid;
    const DesktopEntryIndex& index = DesktopEntryIndex::shared();
    const DesktopEntry* entry = klass.isEmpty() ? nullptr : index.forClass(klass);
    // The class is tried first; the instance helps where no entry serves the class.
    if (!entry && !instance.isEmpty()) entry = index.forClass(instance);
    if (entry) {
        application.name = entry->name;
        application.bundleIdentifier = entry->id;
    } else {
        application.name = klass.isEmpty() ? processName(pid) : klass;
        application.bundleIdentifier = klass;
    }
    return application;
}

// The receipts for one window's outstanding requests. Each is to be redeemed exactly once, or its
// reply stays queued in the connection.
struct Cookies {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t netName, name, pid, wmClass, type;
};

Cookies ask(XcbConnection& x, xcb_window_t window)
{
    xcb_connection_t* c = x.get();
    // The values fill Cookies by position, so their order must follow its members, the five
    // properties included. Property lengths count units of four bytes: 1024 allows titles of up to
    // 4096 bytes, and longer ones are cut.
    return {xcb_get_window_attributes(c, window),
            xcb_get_geometry(c, window),
            xcb_translate_coordinates(c, window, x.root(), 0, 0),
            xcb_get_property(c, 0, window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"), 0, 1024),
            xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 1024),
            xcb_get_property(c, 0, window, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
            xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            xcb_get_property(c, 0, window, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 32)};
}

std::optional<QByteArray> propertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    auto* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return std::nullopt;
    std::optional<QByteArray> bytes;
    // Type None means the window lacks the property, which gives nothing. A property that is set
    // but empty gives an empty array, so such a title exists and is empty.
    if (reply->type != XCB_ATOM_NONE)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

struct Answer {
    std::optional<WindowInfo> window;
    bool viewable = false;
    bool dockOrDesktop = false;
};

Answer collect(XcbConnection& x, xcb_window_t id, const Cookies& cookies)
{
    xcb_connection_t* c = x.get();
    Answer answer;
    // All eight replies are fetched before any is judged, so that none is left behind when the
    // window has vanished in the meantime.
    auto* attributes = xcb_get_window_attributes_reply(c, cookies.attributes, nullptr);
    auto* geometry = xcb_get_geometry_reply(c, cookies.geometry, nullptr);
    auto* origin = xcb_translate_coordinates_reply(c, cookies.origin, nullptr);
    const auto netName = propertyReply(c, cookies.netName);
    const auto name = propertyReply(c, cookies.name);
    const auto pid = propertyReply(c, cookies.pid);
    const auto wmClass = propertyReply(c, cookies.wmClass);
    const auto type = propertyReply(c, cookies.type);
    if (attributes && geometry && origin) {
        WindowInfo window;
        window.windowId = id;
        // _NET_WM_NAME is UTF-8 and preferred; the older WM_NAME is read as Latin-1.
        if (netName) window.title = QString::fromUtf8(*netName);
        else if (name) window.title = QString::fromLatin1(*name);
        window.owningApplication = owner(wmClass, pid);
        window.frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        answer.window = window;
        // Viewable requires the window and all its ancestors to be mapped.
        answer.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (type) {
            const xcb_atom_t dock = x.atom("_NET_WM_WINDOW_TYPE_DOCK");
            const xcb_atom_t desktop = x.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
            const auto* atoms = reinterpret_cast<const xcb_atom_t*>(type->constData());
            // A window may name several types in order of preference; a dock or desktop type at
            // any place marks it.
            for (qsizetype i = 0; i < type->size() / qsizetype(sizeof(xcb_atom_t)); ++i)
                if (atoms[i] == dock || atoms[i] == desktop) answer.dockOrDesktop = true;
        }
    }
    std::free(attributes);
    std::free(geometry);
    std::free(origin);
    return answer;
}

} // namespace

std::optional<std::vector<WindowInfo>> WindowList::current(QString* error)
{
    auto connection = XcbConnection::open(error);
    if (!connection) return std::nullopt;
    return current(*connection);
}

std::vector<WindowInfo> WindowList::current(XcbConnection& x)
{
    std::vector<xcb_window_t> candidates;
    bool fromClientList = false;
    // A list that is present but empty still counts as the manager's answer, so the root's
    // children are not searched then.
    if (auto list = x.property(x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 65536)) {
        fromClientList = true;
        const auto* ids = reinterpret_cast<const xcb_window_t*>(list->constData());
        // The division drops an incomplete id at the end: 10 bytes give two ids.
        candidates.assign(ids, ids + list->size() / qsizetype(sizeof(xcb_window_t)));
    } else if (auto* tree = xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        candidates.assign(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
    }

    // Every question goes out before the first answer is read: one round trip in all.
    std::vector<Cookies> cookies;
    cookies.reserve(candidates.size());
    for (xcb_window_t id : candidates) cookies.push_back(ask(x, id));
    std::vector<WindowInfo> windows;
    for (size_t i = 0; i < candidates.size(); ++i) {
        Answer answer = collect(x, candidates[i], cookies[i]);
        // A window destroyed since the candidates were gathered has no `window` here and is passed
        // over, not reported as an error.
        if (!answer.window || !answer.viewable || answer.dockOrDesktop) continue;
        // Without the manager's list, untitled root children are its own furniture
        // (input-only helpers, tooltips, menus), not application windows.
        if (!fromClientList && !answer.window->title) continue;
        windows.push_back(std::move(*answer.window));
    }
    return windows;
}

std::optional<WindowInfo> WindowList::describe(XcbConnection& x, std::uint32_t windowId)
{
    // Only the window itself is taken from the answer, so an unmapped window or a dock is
    // described too. Nothing comes back when the window does not exist.
    return collect(x, windowId, ask(x, windowId)).window;
}

} // namespace vantle
