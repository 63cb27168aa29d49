// The connected mimoLive client: GET requests to mimoLive's remote-control interface at
// "http://" + host + ":" + port + "/api/v1", no credentials, no retry. It recalls a card's
// layer set when the card goes live and, on refresh(), fetches the open documents and
// each one's layer sets. mimoLive never runs on this machine, so refresh() asks only once
// the user has set its host or port: an untouched default names no mimoLive anywhere. The
// program installs it as the shared MimoLiveClient.
//
// Main thread: requests start there and their answers are handled there. Ids go into the
// path percent-encoded; an id holding '/', '?' or '#' makes no request and fails.
#pragma once

#include "app/control/MimoLiveApiError.h"
#include "app/control/MimoLiveClient.h"
#include "app/control/MimoLiveDocument.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QNetworkAccessManager;

namespace vantle {

class MimoLiveRestClient final : public ObservableObject, public MimoLiveClient {
    Q_OBJECT
public:
    using Document = MimoLive::Document;
    using ApiError = MimoLive::ApiError;
    using DocumentPtr = std::shared_ptr<Document>;
    template <typename T>
    using Outcome = std::variant<T, ApiError>;

    // The paths of the other two requests; the recall is the seam's RecallLayerSet.
    struct LayerSets {
        QString documentId;
    };
    struct Documents {};
    using AnyRequest = std::variant<LayerSets, RecallLayerSet, Documents>;

    static constexpr int requestTimeoutMs = 60 * 1000;
    // Replies above this size are dropped; mimoLive's lists are small.
    static constexpr qint64 maximumReplySize = 4 * 1024 * 1024;

    struct Settings {
        std::function<QString()> host;
        std::function<int()> port;
        // Whether the user set where mimoLive runs; without the function, they did.
        std::function<bool()> configured;
    };

    explicit MimoLiveRestClient(Settings settings, QObject* parent = nullptr);
    ~MimoLiveRestClient() override;

    Published<std::vector<DocumentPtr>> documents{this};

    // The URL of a request with the host and port settings as they are now; none when
    // they or the ids do not make one.
    std::optional<QUrl> url(const AnyRequest& request) const;

    void requestDocuments(std::function<void(Outcome<std::vector<DocumentPtr>>)> done);
    void requestLayerSets(const QString& documentId, std::function<void(Outcome<std::vector<Document::LayerSet>>)> done);
    void requestRecall(const RecallLayerSet& recall, std::function<void(Outcome<Document::LayerSet>)> done);

    // The seam: a recall, whose outcome `done` learns as succeeded or not.
    void request(const RequestType& request, std::function<void(bool succeeded)> done) override;
    // Documents first, then each document's layer sets one after another; a failure
    // ends it (documents) or skips that document (layer sets), keeping what was there.
    void refresh() override;

    int requestsInFlight() const { return inFlight_; }

private:
    // The body of a 2xx answer, or why there is none.
    void fetch(const AnyRequest& request, std::function<void(Outcome<QByteArray>)> done);
    void refreshLayerSets(std::vector<DocumentPtr> remaining);

    Settings settings_;
    QNetworkAccessManager* loader_;
    int inFlight_ = 0;
};

} // namespace vantle
