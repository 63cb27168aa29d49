// Destroys a PipeWire context without losing its data loop's stop request.
//
// A context starts a data-loop thread of its own. When the context goes right after it
// was made (a connection that no daemon answered, say), that thread may not have entered
// its loop yet: the library then runs the stop request on the caller's thread instead of
// queueing it, the thread still goes on into its loop, waits there for events forever,
// and destroying the context joins it for good. destroy() first waits until the data
// loop has run a call of ours on its own thread, so the stop request is queued to a loop
// that serves it.
#pragma once

struct pw_context;

namespace vantle {

class PipeWireContextShutdown {
public:
    // pw_context_destroy once the context's data loop, if it runs, is inside its loop.
    // Never on the data loop's thread; the caller's thread loop must not be locked by it.
    static void destroy(pw_context* context);
};

} // namespace vantle
