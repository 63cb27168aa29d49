// Makes sure the recording service answers on the session bus before the recorder calls
// it. An installed service is started by the bus itself through its activation file; a
// build tree has no such file on the bus's path, so there the service program built
// beside the application (or in the libexec folder of its own tree) is started directly,
// as the camera helper is. It keeps running once started, like an activated service, so
// the next recording finds it. Its output goes to recording-service.log in the state
// folder. Main thread only.
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace vantle::output {

class RecordingServiceStarter {
public:
    // `ready` runs once on the main thread: with an empty text when the service can be
    // called, else with the reason it cannot (shown to the user as it is). `program` is
    // what is started when no service answers. Of the starts that find none, of this
    // program and of others, one launches it and begins its log afresh; the others wait
    // for that one's service, and leave its log as it is.
    static void ensure(QObject* context, int timeoutMs, std::function<void(const QString& error)> ready,
                       const QString& program = executable());

    // The service program of this application's own tree, or empty when there is none.
    static QString executable();
};

} // namespace vantle::output
