// What the shell asks of the mimoLive client. Production software control installs the
// connected client as the shared instance; until then a stand-in logs each request.
#pragma once

#include "platform/core/SharedService.h"

#include <QString>

#include <functional>
#include <variant>

namespace vantle {

class MimoLiveClient : public SharedService<MimoLiveClient> {
public:
    // Recalls a layer set of a mimoLive document.
    struct RecallLayerSet {
        QString documentId;
        QString layerSetId;
    };
    using RequestType = std::variant<RecallLayerSet>;

    virtual ~MimoLiveClient() = default;

    // Sends the request; `done` (main thread) learns whether mimoLive carried it out.
    virtual void request(const RequestType& request, std::function<void(bool succeeded)> done) = 0;
    // Fetches mimoLive's open documents and their layer sets; the stand-in has none.
    virtual void refresh() {}
};

template <>
std::unique_ptr<MimoLiveClient> SharedService<MimoLiveClient>::makeStandIn();

} // namespace vantle
