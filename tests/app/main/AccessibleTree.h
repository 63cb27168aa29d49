// The running program's widgets as the desktop's accessibility service shows them: what a
// screen reader or a test robot sees and presses. Switching accessibility on for the
// session bus (as a desktop does when assistive technology is in use) makes the program
// publish its widgets on the accessibility bus; this walks them there by role and name.
#pragma once

#include "tests/app/main/AccessibleRef.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>
#include <QString>

#include <optional>

namespace vantle::test {

class AccessibleTree {
public:
    // Accessibility states the walk looks at (bits of the first state word).
    static constexpr quint32 enabledState = 1u << 8;
    static constexpr quint32 showingState = 1u << 25;

    // Switches accessibility on for the session `bus`; false when the desktop's
    // accessibility service cannot be started there.
    static bool enable(const QDBusConnection& bus)
    {
        QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(true))});
        return bus.call(set, QDBus::Block, 20000).type() == QDBusMessage::ReplyMessage;
    }

    // Connects to the accessibility bus that the session `bus` names.
    explicit AccessibleTree(const QDBusConnection& bus) : connection_(connect(bus))
    {
        qDBusRegisterMetaType<AccessibleRef>();
        qDBusRegisterMetaType<QList<AccessibleRef>>();
    }
    ~AccessibleTree() { QDBusConnection::disconnectFromBus(QStringLiteral("vantle-accessibility")); }

    bool isConnected() const { return connection_.isConnected(); }

    // The first widget of any application whose role ends with `role` ("push button",
    // "menu item" for plain and checkable ones, ...), with this name and every bit of
    // `states` in its state.
    std::optional<AccessibleRef> find(const QString& role, const QString& name, quint32 states = 0)
    {
        const AccessibleRef root{QStringLiteral("org.a11y.atspi.Registry"),
                                 QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
        return findBelow(root, role, name, states, 0);
    }

    // Presses (or toggles, or picks) the widget, as its first action does.
    bool press(const AccessibleRef& ref)
    {
        const QDBusReply<bool> done = call(ref, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {0});
        return done.isValid() && done.value();
    }

    QString name(const AccessibleRef& ref)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(ref.service, ref.path.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get.setArguments({QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        const QDBusReply<QDBusVariant> reply = connection_.call(get, QDBus::Block, 10000);
        return reply.isValid() ? reply.value().variant().toString() : QString();
    }

private:
    static QDBusConnection connect(const QDBusConnection& bus)
    {
        const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusReply<QString> address = bus.call(ask, QDBus::Block, 20000);
        return QDBusConnection::connectToBus(address.isValid() ? address.value() : QString(), QStringLiteral("vantle-accessibility"));
    }

    QDBusMessage call(const AccessibleRef& ref, const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path.path(), interface, method);
        message.setArguments(arguments);
        return connection_.call(message, QDBus::Block, 10000);
    }

    std::optional<AccessibleRef> findBelow(const AccessibleRef& ref, const QString& role, const QString& wanted, quint32 states,
                                           int depth)
    {
        const QDBusReply<QList<AccessibleRef>> children =
            call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        if (!children.isValid() || depth > 40) return std::nullopt;
        for (const AccessibleRef& child : children.value()) {
            const QDBusReply<QString> childRole = call(child, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName"));
            if (childRole.isValid() && childRole.value().endsWith(role) && name(child) == wanted) {
                const QDBusReply<QList<quint32>> state = call(child, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
                if (state.isValid() && !state.value().isEmpty() && (state.value().first() & states) == states) return child;
            }
            if (auto found = findBelow(child, role, wanted, states, depth + 1)) return found;
        }
        return std::nullopt;
    }

    QDBusConnection connection_;
};

} // namespace vantle::test
