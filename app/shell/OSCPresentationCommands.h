// The presentation operations the OSC command server runs: each queues its work on a
// later turn of the main thread, so the server has handled its message (and two quick
// messages queue two runs) before the presentation moves.
#pragma once

#include "app/control/OSCCommandHandler.h"

namespace vantle {

class OSCPresentationCommands {
public:
    // For the shared Presentation:
    //  start     stop, keep the document that was live (or the registered one) live, then
    //            one step on, the clock started and its face reset;
    //  next      Presentation::next with no document;
    //  showCard  prints "Show card #<n> <first 40 characters>" and makes card n current
    //            unless it already is; a number outside the script, or no document, does
    //            nothing.
    static OSCCommandHandler::Commands make();
};

} // namespace vantle
