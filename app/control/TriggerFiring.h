// What the card triggers ask of the outside world: an OSC message sent, a URL opened in
// the program that handles it. Production software control installs the real senders;
// until then a stand-in logs each request. URLs of the program's own scheme never come
// here: they are carried out inside the program.
#pragma once

#include "platform/core/SharedService.h"

#include <QUrl>

#include <functional>

namespace vantle {

class OSCTrigger;

class TriggerFiring : public SharedService<TriggerFiring> {
public:
    virtual ~TriggerFiring() = default;

    // Sends the trigger's OSC message now, to its configured application's host and port
    // or to its own; a failure is logged "ERROR SENDING OSC".
    virtual void send(const OSCTrigger& trigger) = 0;
    // Opens `url` with the desktop's handler for it, without waiting for the result; with
    // `activates` false the handling application is not brought to the front.
    virtual void open(const QUrl& url, bool activates) = 0;

    // Opens `url` for a trigger: a URL of the program's own scheme ("vantle") is carried
    // out inside the program by the app URL handler, in a later main-queue turn; any
    // other goes to open() at once.
    static void openURL(const QUrl& url, bool activates);
    // Who carries out the program's own URLs: the shell installs its URL command handler
    // at launch (tests may put a recording one in its place). Until one is installed, or
    // after an empty one, such a URL is only logged. Main thread.
    using AppURLHandler = std::function<void(const QUrl&)>;
    static void setAppURLHandler(AppURLHandler handler);
};

template <>
std::unique_ptr<TriggerFiring> SharedService<TriggerFiring>::makeStandIn();

} // namespace vantle
