#include "app/control/MimoLiveClient.h"

#include "app/shell/ServiceSlot.h"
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
        if (done) done(false);
    }
};

ServiceSlot<MimoLiveClient>& slot()
{
    static ServiceSlot<MimoLiveClient> instance;
    return instance;
}

} // namespace

MimoLiveClient& MimoLiveClient::shared()
{
    static LoggingMimoLiveClient standIn;
    return slot().get(standIn);
}

void MimoLiveClient::install(MimoLiveClient* client) { slot().install(client); }

} // namespace vantle
