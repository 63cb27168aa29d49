// The camera helper process: publishes the virtual camera "Vantle" to PipeWire and
// serves the application's sink socket until it is told to stop.
#include "camera-extension/CameraLog.h"
#include "camera-extension/VirtualCameraProviderSource.h"
#include "camera-extension/protocol/CameraSocket.h"

#include <pipewire/pipewire.h>

#include <csignal>
#include <cstring>
#include <string>

namespace {

// The loop delivers the signal as an ordinary event, so this does not run in an asynchronous
// signal handler.
void quit(void* data, int)
{
    pw_main_loop_quit(static_cast<pw_main_loop*>(data));
}

} // namespace

int main(int argc, char** argv)
{
    std::string socketPath;
    for (int i = 1; i < argc; ++i) {
        // The last --socket with a value wins; one without a value is ignored, as are unknown
        // arguments.
        if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc) socketPath = argv[++i];
    }
    if (socketPath.empty()) {
        std::string error;
        socketPath = vantle::camera::defaultSocketPath(&error);
        if (socketPath.empty()) {
            vantle::cameraLog("Vantle Virtual Camera cannot serve: " + error);
            return 1;
        }
    }
    // Writing to a peer that has gone then returns an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    pw_init(&argc, &argv);
    pw_main_loop* loop = pw_main_loop_new(nullptr);
    if (!loop) {
        vantle::cameraLog("Vantle Virtual Camera: cannot create the main loop");
        return 1;
    }
    pw_loop_add_signal(pw_main_loop_get_loop(loop), SIGINT, quit, loop);
    pw_loop_add_signal(pw_main_loop_get_loop(loop), SIGTERM, quit, loop);
    int status = 0;
    {
        // The inner scope destroys the provider before the loop it points to and before
        // pw_deinit(), also when start() fails.
        vantle::VirtualCameraProviderSource provider(loop);
        std::string error;
        if (!provider.start(socketPath, &error)) {
            vantle::cameraLog("Failed to add device: " + error);
            status = 1;
        } else {
            // Blocks until quit() runs; status stays 0, so SIGINT and SIGTERM count as a normal
            // exit.
            pw_main_loop_run(loop);
        }
    }
    pw_main_loop_destroy(loop);
    pw_deinit();
    return status;
}
