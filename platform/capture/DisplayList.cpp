/*
 * Lists the monitors over the caller's connection, or over one opened just for the call, and gives
 * at least one display once connected.
 */
#include "platform/capture/DisplayList.h"

#include "platform/capture/XcbConnection.h"

#include <xcb/randr.h>

#include <cstdlib>

namespace vantle {

std::optional<std::vector<DisplayInfo>> DisplayList::current(QString* error)
{
    auto connection = XcbConnection::open(error);
    if (!connection) return std::nullopt;
    return current(*connection);
}

std::vector<DisplayInfo> DisplayList::current(XcbConnection& connection)
{
    std::vector<DisplayInfo> displays;
    if (connection.hasRandr()) {
        // The last argument asks for active monitors only.
        auto cookie = xcb_randr_get_monitors(connection.get(), connection.root(), 1);
        if (auto* reply = xcb_randr_get_monitors_reply(connection.get(), cookie, nullptr)) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* monitor = it.data;
                DisplayInfo display{monitor->name, QRect(monitor->x, monitor->y, monitor->width, monitor->height)};
                // The others keep their order: A, B, C with B primary come out as B, A, C.
                if (monitor->primary) displays.insert(displays.begin(), display);
                else displays.push_back(display);
            }
            std::free(reply);
        }
    }
    // A failed request ends here too, as a null reply adds nothing. The root window's id then
    // serves as the display id.
    if (displays.empty()) {
        const xcb_screen_t* screen = connection.screen();
        displays.push_back({screen->root, QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels)});
    }
    return displays;
}

} // namespace vantle
