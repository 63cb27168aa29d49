/*
 * Runs an Avahi client on the Qt event loop and turns its callbacks into the browser's signals.
 * Control passes along a chain: start() creates the client, the client's running state creates the
 * service browser, each new announcement creates a resolver, and a resolver that finds an address
 * emits serviceResolved and is freed. Removals are counted against the recorded announcements
 * before serviceRemoved is emitted. The static callbacks get the Private object as their userdata,
 * so it has to live as long as the client does. Client state changes and a failed start are also
 * passed to the shared discovery status.
 */
#include "platform/net/ServiceBrowser.h"

#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/net/AvahiQtPoll.h"
#include "platform/net/ServiceDiscoveryStatus.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>

#include <QtEndian>

#include <map>
#include <set>
#include <utility>

namespace vantle {

struct ServiceBrowser::Private {
    ServiceBrowser* q;
    // The client works through the API pointer this object hands out, so the poll must outlive it.
    // The destructor body frees the client before any member is destroyed, which keeps that order.
    AvahiQtPoll poll;
    AvahiClient* client = nullptr;
    AvahiServiceBrowser* browser = nullptr;
    bool reportedWaiting = false;
    bool unavailable = false;   // said so once; later starts stay quiet
    // Each instance is announced once per interface and protocol; it is gone only when
    // the last of those announcements is.
    std::map<QString, std::set<std::pair<AvahiIfIndex, AvahiProtocol>>> announcements;

    explicit Private(ServiceBrowser* owner) : q(owner) {}

    ~Private()
    {
        // Frees the browser and every resolver still running with it.
        if (client) avahi_client_free(client);
    }

    void log(const QString& text) const { logLine(QStringLiteral("Service discovery ") + q->serviceType() + QStringLiteral(": ") + text); }

    static QString errorText(int error) { return QString::fromUtf8(avahi_strerror(error)); }

    void clientChanged(AvahiClient* c, AvahiClientState state)
    {
        // The first call comes from inside avahi_client_new(), before it has returned.
        client = c;
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            reportedWaiting = false;
            ServiceDiscoveryStatus::reportWorking();
            // The running state can come more than once, for instance after the daemon has
            // registered a changed host name. A second browser would report each instance again
            // and overwrite the pointer to the first.
            if (!browser) startBrowsing(c);
            break;
        case AVAHI_CLIENT_CONNECTING:
            // The daemon is not running (yet); the client connects when it appears.
            if (!reportedWaiting) log(QStringLiteral("waiting for the avahi daemon"));
            // Limits the log to one line per wait; reaching the running state clears it, so a
            // later wait is logged again.
            reportedWaiting = true;
            ServiceDiscoveryStatus::reportAvahiError(AVAHI_ERR_NO_DAEMON);
            break;
        case AVAHI_CLIENT_FAILURE:
            ServiceDiscoveryStatus::reportAvahiError(avahi_client_errno(c));
            log(QStringLiteral("the avahi daemon went away: ") + errorText(avahi_client_errno(c)));
            // The browser belongs to the failed client; both are freed with it.
            browser = nullptr;
            announcements.clear();
            break;
        case AVAHI_CLIENT_S_REGISTERING:
        case AVAHI_CLIENT_S_COLLISION:
            break;
        }
    }

    void startBrowsing(AvahiClient* c)
    {
        const QByteArray type = q->serviceType().toUtf8();
        // Unspecified interface and protocol mean that one instance can be reported several times,
        // and the null domain selects the default one. On failure the pointer stays null, so the
        // next running state tries again.
        browser = avahi_service_browser_new(c, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.constData(), nullptr,
                                            AvahiLookupFlags(0), &Private::browseCallback, this);
        if (!browser) log(QStringLiteral("cannot browse: ") + errorText(avahi_client_errno(c)));
    }

    static void clientCallback(AvahiClient* c, AvahiClientState state, void* userdata)
    {
        static_cast<Private*>(userdata)->clientChanged(c, state);
    }

    static void browseCallback(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                               AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                               AvahiLookupResultFlags, void* userdata)
    {
        auto* self = static_cast<Private*>(userdata);
        switch (event) {
        case AVAHI_BROWSER_NEW: {
            // An instance seen on interface 2 over IPv4 and IPv6 and on interface 3 over IPv4
            // holds three pairs here. A repeated pair changes nothing, because this is a set.
            self->announcements[QString::fromUtf8(name)].insert({interface, protocol});
            // IPv4 addresses first: an address of the other family is only taken when
            // the host has no IPv4 address.
            if (!avahi_service_resolver_new(self->client, interface, protocol, name, type, domain, AVAHI_PROTO_INET,
                                            AvahiLookupFlags(0), &Private::resolveCallback, self))
                self->log(QStringLiteral("cannot resolve ") + logExcerpt(QByteArray(name)) + QStringLiteral(": ") +
                          errorText(avahi_client_errno(self->client)));
            break;
        }
        case AVAHI_BROWSER_REMOVE: {
            const QString instance = QString::fromUtf8(name);
            auto it = self->announcements.find(instance);
            // A removal for an instance that is not recorded is ignored, so no signal goes out for
            // it.
            if (it == self->announcements.end()) break;
            it->second.erase({interface, protocol});
            // With three pairs recorded, the first two removals only shrink the set; the third
            // empties it and emits the signal.
            if (it->second.empty()) {
                self->announcements.erase(it);
                emit self->q->serviceRemoved(instance);
            }
            break;
        }
        case AVAHI_BROWSER_FAILURE:
            self->log(QStringLiteral("browsing failed: ") + errorText(avahi_client_errno(self->client)));
            break;
        case AVAHI_BROWSER_CACHE_EXHAUSTED:
        case AVAHI_BROWSER_ALL_FOR_NOW:
            break;
        }
    }

    static void resolveCallback(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol,
                                AvahiResolverEvent event, const char* name, const char* type, const char* domain,
                                const char* hostName, const AvahiAddress* address, uint16_t port, AvahiStringList*,
                                AvahiLookupResultFlags, void* userdata)
    {
        auto* self = static_cast<Private*>(userdata);
        if (event == AVAHI_RESOLVER_FOUND && address) {
            ServiceEndpoint endpoint;
            endpoint.name = QString::fromUtf8(name);
            endpoint.type = QString::fromUtf8(type);
            endpoint.domain = QString::fromUtf8(domain);
            endpoint.hostName = QString::fromUtf8(hostName);
            if (address->proto == AVAHI_PROTO_INET) {
                // Avahi keeps the IPv4 address in network byte order while QHostAddress expects a
                // host-order number: the bytes 192, 168, 1, 20 must become 0xC0A80114, or a
                // little-endian machine would read 20.1.168.192.
                endpoint.address = QHostAddress(quint32(qFromBigEndian(address->data.ipv4.address)));
            } else {
                endpoint.address = QHostAddress(address->data.ipv6.address);
                // A link-local address means nothing without its interface, so the index becomes
                // the scope: fe80::1 found on interface 3 becomes fe80::1%3.
                if (endpoint.address.isLinkLocal()) endpoint.address.setScopeId(QString::number(interface));
            }
            endpoint.port = port;
            endpoint.interfaceIndex = interface;
            // The endpoint holds its own copies by now, so the callback's pointers are no longer
            // needed. Each resolver thus gives at most one signal, and an instance announced on
            // two interfaces can give two.
            avahi_service_resolver_free(resolver);
            emit self->q->serviceResolved(endpoint);
            return;
        }
        // The error is read from the client reached through the resolver, so this has to come
        // before the resolver is freed.
        self->log(QStringLiteral("cannot resolve ") + logExcerpt(QByteArray(name)) + QStringLiteral(": ") +
                  errorText(avahi_client_errno(avahi_service_resolver_get_client(resolver))));
        avahi_service_resolver_free(resolver);
    }
};

ServiceBrowser::ServiceBrowser(QString serviceType, QObject* parent)
    : QObject(parent), serviceType_(std::move(serviceType)), d_(std::make_unique<Private>(this))
{
}

ServiceBrowser::~ServiceBrowser() = default;

bool ServiceBrowser::start()
{
    // A repeated call keeps the existing client, whatever state it is in.
    if (d_->client) return true;
    if (d_->unavailable) return false;
    int error = 0;
    // Without NO_FAIL a daemon that starts later would never be seen.
    d_->client = avahi_client_new(d_->poll.api(), AVAHI_CLIENT_NO_FAIL, &Private::clientCallback, d_.get(), &error);
    if (!d_->client) {
        d_->log(QStringLiteral("unavailable: ") + Private::errorText(error));
        ServiceDiscoveryStatus::reportAvahiError(error);
        // Latches for the life of this object: later calls return false without trying Avahi
        // again.
        d_->unavailable = true;
        return false;
    }
    return true;
}

// True as soon as a client exists, even if it is still waiting for the daemon and browsing has not
// begun.
bool ServiceBrowser::isStarted() const { return d_->client != nullptr; }

} // namespace vantle
