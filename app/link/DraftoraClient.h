// What the shell asks of the client of the companion drawing app. The companion link
// installs itself as the shared instance when it starts; until then a stand-in logs each
// request. Without a connection to the app a message goes nowhere.
#pragma once

#include "app/link/BasicControlMessage.h"
#include "app/link/DraftoraControlMessage.h"
#include "platform/core/SharedService.h"

#include <QStringList>

namespace vantle {

class DraftoraClient : public SharedService<DraftoraClient> {
public:
    virtual ~DraftoraClient() = default;

    // Sends one control message with these string arguments and no number arguments.
    virtual void sendControlMessage(DraftoraControlMessage command, const QStringList& stringArguments) = 0;
    // Sends one message with whatever arguments it carries. Until the companion link
    // takes it over, it only logs the message.
    virtual void sendBasicControlMessage(const BasicControlMessage& message);
};

template <>
std::unique_ptr<DraftoraClient> SharedService<DraftoraClient>::makeStandIn();

} // namespace vantle
