/*
 * Registers one IPv4 service with the Avahi daemon and reports the outcome by signals. advertise()
 * creates a client; when that reports that it is running, publish() fills an entry group and
 * commits it. The group's callback then either confirms the name or reports a collision, which
 * leads through rename() back to publish(). The callbacks arrive through the Qt event loop by way
 * of the poll object, or from inside the Avahi call that caused them.
 */
#include "platform/net/AvahiServiceAdvertiser.h"

#include "platform/core/Log.h"
#include "platform/net/AvahiQtPoll.h"
#include "platform/net/ServiceDiscoveryStatus.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>

namespace vantle {

struct AvahiServiceAdvertiser::Private {
    AvahiServiceAdvertiser* q;
    AvahiQtPoll poll;
    AvahiClient* client = nullptr;
    // Owned by the client and freed with it, so it must be cleared whenever the client goes.
    AvahiEntryGroup* group = nullptr;
    QByteArray type;
    quint16 port = 0;
    QByteArray name;   // empty until the first registration picks the host name
    // The name the daemon confirmed, whereas `name` may be one still being tried.
    QString registeredName;
    // Keeps the log to one line per wait for the daemon; cleared once the client runs.
    bool reportedWaiting = false;

    explicit Private(AvahiServiceAdvertiser* owner) : q(owner) {}
    // Frees the client while `poll` still exists, since members are destroyed only after this
    // body.
    ~Private() { free(); }

    void free()
    {
        // Frees the entry group with the client.
        if (client) avahi_client_free(client);
        client = nullptr;
        group = nullptr;
    }

    void log(const QString& text) const
    {
        logLine(QStringLiteral("Service advertising ") + QString::fromUtf8(type) + QStringLiteral(": ") + text);
    }

    static QString errorText(int error) { return QString::fromUtf8(avahi_strerror(error)); }

    void failWith(const QString& text)
    {
        log(text);
        emit q->failed(text);
    }

    void clientChanged(AvahiClient* c, AvahiClientState state)
    {
        // Avahi may call this from inside avahi_client_new(), before advertise() has the return
        // value, and publish() needs the pointer already.
        client = c;
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            reportedWaiting = false;
            ServiceDiscoveryStatus::reportWorking();
            if (!group) publish();
            break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The host name changes: withdraw and publish again once running.
            if (group) avahi_entry_group_reset(group);
            break;
        case AVAHI_CLIENT_CONNECTING:
            if (!reportedWaiting) log(QStringLiteral("waiting for the avahi daemon"));
            reportedWaiting = true;
            ServiceDiscoveryStatus::reportAvahiError(AVAHI_ERR_NO_DAEMON);
            break;
        case AVAHI_CLIENT_FAILURE:
            ServiceDiscoveryStatus::reportAvahiError(avahi_client_errno(c));
            // The group belonged to the failed client; it goes with it.
            group = nullptr;
            registeredName.clear();
            failWith(QStringLiteral("the avahi daemon went away: ") + errorText(avahi_client_errno(c)));
            break;
        }
    }

    // Creates the group on first use and fills it again on later calls. Nothing is announced
    // before the commit.
    void publish()
    {
        if (!group) group = avahi_entry_group_new(client, &Private::groupCallback, this);
        if (!group) return failWith(QStringLiteral("cannot advertise: ") + errorText(avahi_client_errno(client)));
        // Holds until advertise() clears it, so a name changed by rename() is kept for later
        // attempts.
        if (name.isEmpty()) name = avahi_client_get_host_name(client);
        // Offered on all interfaces, IPv4 only. The null domain and host stand for the daemon's
        // defaults.
        const int error = avahi_entry_group_add_service(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, AvahiPublishFlags(0),
                                                        name.constData(), type.constData(), nullptr, nullptr, port,
                                                        nullptr);
        // A clash with a service on this same host shows here at once; one with another host
        // arrives later in groupChanged().
        if (error == AVAHI_ERR_COLLISION) return rename();
        if (error < 0) return failWith(QStringLiteral("cannot add the service: ") + errorText(error));
        // Success only means that registration has begun; groupChanged() hears how it ends.
        if (const int committed = avahi_entry_group_commit(group); committed < 0)
            failWith(QStringLiteral("cannot register the service: ") + errorText(committed));
    }

    // Tries the next name, for instance "Desk", then "Desk #2", then "Desk #3". It and publish()
    // call each other until a name is accepted or another error stops them.
    void rename()
    {
        char* alternative = avahi_alternative_service_name(name.constData());
        name = alternative;
        // The string comes from Avahi's allocator and must go back to it; `name` holds its own
        // copy by now.
        avahi_free(alternative);
        log(QStringLiteral("the name is taken, trying ") + QString::fromUtf8(name));
        // Empties the group, so that the service can be added under the new name.
        avahi_entry_group_reset(group);
        publish();
    }

    void groupChanged(AvahiEntryGroup* g, AvahiEntryGroupState state)
    {
        // May run inside avahi_entry_group_new(), before publish() has stored the result.
        group = g;
        switch (state) {
        case AVAHI_ENTRY_GROUP_ESTABLISHED:
            registeredName = QString::fromUtf8(name);
            log(QStringLiteral("registered as ") + registeredName);
            emit q->registered(registeredName);
            break;
        case AVAHI_ENTRY_GROUP_COLLISION:
            rename();
            break;
        case AVAHI_ENTRY_GROUP_FAILURE:
            failWith(QStringLiteral("registration failed: ") + errorText(avahi_client_errno(avahi_entry_group_get_client(g))));
            break;
        case AVAHI_ENTRY_GROUP_UNCOMMITED:
        case AVAHI_ENTRY_GROUP_REGISTERING:
            break;
        }
    }

    // Avahi takes plain C callbacks, so the object travels as `userdata`. It stays valid because
    // ~Private() frees the client first.
    static void clientCallback(AvahiClient* c, AvahiClientState state, void* userdata)
    {
        static_cast<Private*>(userdata)->clientChanged(c, state);
    }
    static void groupCallback(AvahiEntryGroup* g, AvahiEntryGroupState state, void* userdata)
    {
        static_cast<Private*>(userdata)->groupChanged(g, state);
    }
};

AvahiServiceAdvertiser::AvahiServiceAdvertiser(QObject* parent)
    : ServiceAdvertiser(parent), d_(std::make_unique<Private>(this))
{
}

AvahiServiceAdvertiser::~AvahiServiceAdvertiser() = default;

// True means only that a client exists. Whether the service got registered comes through
// registered() or failed().
bool AvahiServiceAdvertiser::advertise(const QString& type, quint16 port)
{
    stop();
    d_->type = type.toUtf8();
    d_->port = port;
    d_->name.clear();
    int error = 0;
    // AVAHI_CLIENT_NO_FAIL gives a client even while no daemon runs; it then waits in the
    // connecting state. Type, port and name are set beforehand, because the callback may publish
    // before this call returns.
    d_->client = avahi_client_new(d_->poll.api(), AVAHI_CLIENT_NO_FAIL, &Private::clientCallback, d_.get(), &error);
    if (!d_->client) {
        d_->log(QStringLiteral("unavailable: ") + Private::errorText(error));
        ServiceDiscoveryStatus::reportAvahiError(error);
        return false;
    }
    return true;
}

void AvahiServiceAdvertiser::stop()
{
    d_->free();
    d_->registeredName.clear();
}

// Empty until a registration is confirmed, and again after stop() or the loss of the client.
QString AvahiServiceAdvertiser::name() const
{
    return d_->registeredName;
}

} // namespace vantle
