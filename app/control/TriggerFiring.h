// What the card triggers ask of the outside world: an OSC message sent, a URL opened in
// the program that handles it. Production software control installs the real OSC sender;
// until then a stand-in logs each message. Opening a URL needs nothing of that subsystem,
// so it is no part of the seam: openURL() hands it to the desktop, or carries out a URL
// of the program's own scheme inside the program.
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

    // Opens `url` for a trigger or a jump. A URL of the program's own scheme ("vantle") is
    // carried out inside the program by the app URL handler, in a later main-queue turn;
    // any other goes at once to the desktop's handler for its scheme, without waiting
    // for the program that handles it. Main thread.
    static void openURL(const QUrl& url);
    // Who carries out the program's own URLs: the shell installs its URL command handler
    // at launch (tests may put a recording one in its place). Until one is installed, or
    // after an empty one, such a URL is only logged. Main thread.
    using AppURLHandler = std::function<void(const QUrl&)>;
    static void setAppURLHandler(AppURLHandler handler);
};

template <>
std::unique_ptr<TriggerFiring> SharedService<TriggerFiring>::makeStandIn();

} // namespace vantle
