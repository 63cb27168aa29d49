// The drawing apps that DNS service discovery finds on the local network
// ("_draftora_ios._tcp"), resolved to addresses, listed by instance name.
#pragma once

#include "app/link/DraftoraBrowser.h"

#include <QMap>

#include <memory>

namespace vantle {

class ServiceBrowser;

class BonjourDraftoraBrowser final : public DraftoraBrowser {
public:
    static constexpr const char* serviceType = "_draftora_ios._tcp";

    BonjourDraftoraBrowser();
    ~BonjourDraftoraBrowser() override;

    // Browses on the calling thread's event loop.
    void start(ResultsChanged changed) override;

private:
    std::unique_ptr<ServiceBrowser> browser_;
    QMap<QString, ServiceEndpoint> found_;
};

} // namespace vantle
