// The one client of the maker's web service. A POST sends an operation's JSON body, a GET
// (content packs) sends none; both carry "Authorization: Bearer <token>" (the empty token
// when none is stored) and "Content-Type: application/json", time out after 60 seconds and
// decode the answer as the operation's record. Any number of requests may be in flight.
//
// The service's address is read from the settings at every request; the account token
// comes from the credential store through the installed configuration and is never
// logged. A failure status, an undecodable or oversized answer, a transport failure and a
// cancellation all end in a failed ServiceResult with a readable reason. Main thread:
// requests are started and answered there.
#pragma once

#include "app/services/ServiceResult.h"
#include "app/services/StudioWebsite.h"
#include "app/services/StudioWebsiteAnswer.h"
#include "app/services/StudioWebsiteRequest.h"
#include "platform/core/Json.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace vantle {

class StudioWebsiteClient : public QObject {
    Q_OBJECT
public:
    struct Configuration {
        // The service's origin, e.g. "https://oskavel.example".
        std::function<QString()> baseURL;
        // Hands the account token (empty when none) to `done`, now or later on the main thread.
        std::function<void(std::function<void(QString token)> done)> accountToken;
    };

    // The configuration the process starts with: the address from the user-defaults store
    // (the default address when unset), and no token.
    static Configuration standardConfiguration();

    // Made on first use with the standard configuration; the composition root installs
    // the one that reads the token from the credential store.
    static StudioWebsiteClient& shared();

    explicit StudioWebsiteClient(Configuration configuration, QObject* parent = nullptr);
    ~StudioWebsiteClient() override;

    void setConfiguration(Configuration configuration) { configuration_ = std::move(configuration); }
    // The service's origin as configured now.
    QUrl baseURL() const { return QUrl(configuration_.baseURL ? configuration_.baseURL().trimmed() : QString()); }

    // The request URL of `endpoint` under `baseURL`; none when the address is not an
    // absolute http(s) URL.
    static std::optional<QUrl> url(const QString& baseURL, const StudioWebsite::Endpoint& endpoint);

    // The largest answer read; a longer one fails.
    static constexpr qint64 maximumAnswerBytes = 16 * 1024 * 1024;
    // The reason given for an answer that is not the expected record.
    static const QString decodingFailure;
    // The reason given, before anything is sent, while no service address is set.
    static const QString notConfigured;
    // The failure text when the address is one that never names a service (the default).
    static QString placeholderAddress(const QString& baseURL);
    // Whether `baseURL` can name a service: not empty, and not under a domain reserved
    // for examples (as the address is until the user sets one).
    static bool namesAService(const QString& baseURL);
    // The reason given, before anything is sent, for a plain http address of another
    // computer: the account token would cross the network readable by anyone on the way.
    static const QString plainHttpRefused;
    // Whether traffic to `url` stays private: https, or plain http to this computer.
    static bool keepsTrafficPrivate(const QUrl& url);

    // A request and its answer read as `T`. A POST of an endpoint without a body fails
    // at once, without sending anything.
    template <typename T>
    std::shared_ptr<StudioWebsiteRequest> post(const StudioWebsite::Endpoint& endpoint,
                                               std::function<void(ServiceResult<T>)> done)
    {
        return send(Method::post, endpoint, typed<T>(std::move(done)));
    }
    // An answer that cannot be read is also written to standard output (cut short).
    template <typename T>
    std::shared_ptr<StudioWebsiteRequest> get(const StudioWebsite::Endpoint& endpoint,
                                              std::function<void(ServiceResult<T>)> done)
    {
        return send(Method::get, endpoint, typed<T>(std::move(done)));
    }

    QNetworkAccessManager& network() { return *network_; }

    // What came back, before it is read as a record.
    struct Answer {
        std::optional<QByteArray> body;   // none when no answer was read
        QString error;                    // why there is no usable answer
        bool cancelled = false;
    };
    // The answer read as JSON, or the reason it is not JSON.
    static ServiceResult<Json> parse(const Answer& answer);

private:
    enum class Method { get, post };
    // Reads and delivers an answer; calls `reportUnreadable` first when it cannot be read.
    using AnswerDone = std::function<void(const Answer& answer, const std::function<void()>& reportUnreadable)>;
    std::shared_ptr<StudioWebsiteRequest> send(Method method, const StudioWebsite::Endpoint& endpoint, AnswerDone done);
    void start(Method method, const QUrl& url, const StudioWebsite::Endpoint& endpoint, const QString& token,
               const std::shared_ptr<StudioWebsiteRequest>& request, AnswerDone done);
    static void logUnreadableAnswer(const QUrl& url, const QByteArray& body);

    template <typename T>
    static AnswerDone typed(std::function<void(ServiceResult<T>)> done)
    {
        return [done = std::move(done)](const Answer& answer, const std::function<void()>& reportUnreadable) {
            ServiceResult<Json> parsed = parse(answer);
            if (parsed.ok()) {
                if (auto value = StudioWebsiteAnswer<T>::decode(*parsed.value)) return done(ServiceResult<T>::success(std::move(*value)));
                parsed = ServiceResult<Json>::failure(decodingFailure);
            }
            if (!parsed.cancelled) reportUnreadable();
            done({std::nullopt, parsed.error, parsed.cancelled});
        };
    }

    Configuration configuration_;
    QNetworkAccessManager* network_;
};

} // namespace vantle
