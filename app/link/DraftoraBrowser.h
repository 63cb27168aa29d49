// Where the drawing-app client learns which drawing apps the local network offers: the
// complete current list each time it changes. The program browses DNS service discovery
// (BonjourDraftoraBrowser); tests hand the client a loopback endpoint directly.
#pragma once

#include "platform/net/ServiceEndpoint.h"

#include <QList>

#include <functional>

namespace vantle {

class DraftoraBrowser {
public:
    using ResultsChanged = std::function<void(const QList<ServiceEndpoint>& results)>;

    virtual ~DraftoraBrowser() = default;
    // Starts reporting; `changed` runs on the thread that called start(), with every
    // service found, in a stable order. Called once.
    virtual void start(ResultsChanged changed) = 0;
};

} // namespace vantle
