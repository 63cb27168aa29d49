// A datagram on the OSC command server's port: decoded as the server decodes what its
// socket receives (a message or a bundle, nested bundles included) and handed to the
// command handler, whose commands only count here.
#include "app/control/OSCCommandServer.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

int commandsRun = 0;

vantle::OSCCommandServer& server()
{
    static int argc = 1;
    static char name[] = "fuzz_OSCCommand";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static vantle::OSCCommandServer* const instance = [] {
        auto* made = new vantle::OSCCommandServer([] { return 0; },
                                                  {[] { ++commandsRun; }, [] { ++commandsRun; }, [](int) { ++commandsRun; }});
        made->startServer();
        return made;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    server().dispatch(data, size);
    return 0;
}
