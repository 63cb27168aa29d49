// The plug-in's readers of outside input on hostile bytes: the Stream Deck software's
// event frames and the application's control messages. The published values must stay
// within what the keys can show.
#include "streamdeck-plugin/StreamDeckEvent.h"
#include "streamdeck-plugin/TarquelleClient.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vantle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto event = StreamDeckEvent::parse(bytes); event && event->event.isNull()) std::abort();

    static TarquelleClient* client = new TarquelleClient;   // one per process, as in the plug-in
    client->handleControl(bytes);
    const int next = int(client->nextAction());
    if (next < 0 || next > 3) std::abort();
    if (const auto& applications = client->runningApplications())
        for (const RunningApplication& application : *applications)
            if (RunningApplication::decode(application.encode()) != application) std::abort();
    return 0;
}
