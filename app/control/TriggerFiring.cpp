#include "app/control/TriggerFiring.h"

#include "app/control/DesktopOpener.h"
#include "app/model/OSCTrigger.h"
#include "platform/core/Log.h"
#include "platform/dispatch/MainQueue.h"

namespace vantle {

namespace {

class LoggingTriggerFiring final : public TriggerFiring {
public:
    void send(const OSCTrigger& trigger) override
    {
        logLine(QStringLiteral("TriggerFiring (not running): OSC ") + trigger.title());
    }
};

TriggerFiring::AppURLHandler& appURLHandler()
{
    static TriggerFiring::AppURLHandler handler;
    return handler;
}

} // namespace

template <>
std::unique_ptr<TriggerFiring> SharedService<TriggerFiring>::makeStandIn()
{
    return std::make_unique<LoggingTriggerFiring>();
}

void TriggerFiring::openURL(const QUrl& url)
{
    // QUrl keeps schemes in lower case, whatever the trigger's text said.
    if (url.scheme() != QLatin1String("vantle")) {
        // The desktop starts the handler (xdg-open, or the OpenURI portal in a sandbox) and
        // returns: it offers no way to open a URL without bringing the handling program to
        // the front, so whether that program takes the focus is the window manager's call.
        DesktopOpener::open(url);
        return;
    }
    // In a later turn, as a URL handed to the desktop would arrive: a command carried out
    // at once could re-enter whatever opened it (a card going live, say).
    MainQueue::async([url] {
        if (const TriggerFiring::AppURLHandler& handler = appURLHandler())
            handler(url);
        else
            logLine(QStringLiteral("TriggerFiring: no handler for ") + url.toString());
    });
}

void TriggerFiring::setAppURLHandler(AppURLHandler handler)
{
    appURLHandler() = std::move(handler);
}

} // namespace vantle
