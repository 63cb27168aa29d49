#include "app/control/StreamDeckListener.h"

#include "app/shell/ServiceSlot.h"
#include "platform/core/Log.h"

namespace vantle {

namespace {

class LoggingStreamDeckListener final : public StreamDeckListener {
public:
    LoggingStreamDeckListener() { logLine(QStringLiteral("StreamDeckListener (not built): asked to listen")); }
};

ServiceSlot<StreamDeckListener>& slot()
{
    static ServiceSlot<StreamDeckListener> instance;
    return instance;
}

} // namespace

StreamDeckListener& StreamDeckListener::shared()
{
    static auto* standIn = new LoggingStreamDeckListener;
    return slot().get(*standIn);
}

void StreamDeckListener::install(StreamDeckListener* listener) { slot().install(listener); }

} // namespace vantle
