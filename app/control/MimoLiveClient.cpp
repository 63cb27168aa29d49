#include "app/control/MimoLiveClient.h"

#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingMimoLiveClient final : public MimoLiveClient {
public:
    void request(const RequestType& request, std::function<void(bool)> done) override
    {
        if (const auto* recall = std::get_if<RecallLayerSet>(&request))
            logLine(QStringLiteral("MimoLiveClient (not connected): recall layer set %1 of document %2")
                        .arg(recall->layerSetId, recall->documentId));
        // Reports failure before request() returns, so a caller must be ready for done to run
        // inside its own call.
        if (done) done(false);
    }
};

} // namespace

template <>
std::unique_ptr<MimoLiveClient> SharedService<MimoLiveClient>::makeStandIn()
{
    return std::make_unique<LoggingMimoLiveClient>();
}

} // namespace vantle
