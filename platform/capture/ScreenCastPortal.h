// The desktop portal's ScreenCast interface (org.freedesktop.portal.ScreenCast): asks the
// desktop to share a monitor or a window through its own dialog, or, with a restore token
// it gave before, to share the same source again without one, and hands over the started
// session with the PipeWire remote to read it from.
//
// The sequence: the interface's properties (version, AvailableSourceTypes,
// AvailableCursorModes), CreateSession, SelectSources (the source types the portal
// offers, one cursor mode, persist_mode 2 and the restore token from version 4 on),
// Start, OpenPipeWireRemote. Every step runs on one bus connection of its own, which the
// session keeps. A restore the portal refuses (an error, or Start ending with 2) asks
// once more without the token, that is with the dialog. Main thread.
#pragma once

#include "platform/capture/ScreenCastSession.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vantle {

class ScreenCastPortal {
public:
    enum SourceType : std::uint32_t { monitor = 1, window = 2, virtualScreen = 4 };
    enum CursorMode : std::uint32_t { hidden = 1, embedded = 2, metadata = 4 };

    // What the desktop's portal offers; `reachable` false when there is none.
    struct Offer {
        bool reachable = false;
        QString error;
        std::uint32_t version = 0;
        std::uint32_t sourceTypes = 0;
        std::uint32_t cursorModes = 0;
    };

    struct Request {
        std::uint32_t sourceTypes = monitor;   // a mask; reduced to what the portal offers
        bool showsCursor = true;
        std::optional<QString> restoreToken;   // shares the remembered source again
    };

    struct Outcome {
        enum class Status { started, cancelled, failed };
        Status status = Status::failed;
        QString reason;                              // for the user, when not started
        std::shared_ptr<ScreenCastSession> session;  // when started
        bool askedAgain = false;                     // the restore token was refused, the dialog came
    };
    using Done = std::function<void(Outcome outcome)>;
    using OfferDone = std::function<void(Offer offer)>;

    // Reads the portal's properties.
    static void readOffer(OfferDone done);
    // Runs the whole sequence; `done` comes once, on the main thread.
    static void open(const Request& request, Done done);

    // The cursor mode asked for among those offered: metadata where offered, else the
    // pointer drawn in (or left out) as `showsCursor` asks, else whatever is offered.
    static std::uint32_t cursorModeFor(std::uint32_t offered, bool showsCursor);
};

} // namespace vantle
