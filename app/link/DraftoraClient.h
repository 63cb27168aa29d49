// What the rest of the program asks of the client of the companion drawing app. The
// composition root installs the connected client (DraftoraClientImpl) as the shared
// instance; until then a stand-in logs each message and holds no drawing. Without a
// connection to the app a message goes nowhere.
//
// Control messages may be sent from any thread. The drawing and the reference frames are
// the program frame clock's: it calls them on the render queue once per tick.
#pragma once

#include "app/link/BasicControlMessage.h"
#include "app/link/DraftoraControlMessage.h"
#include "platform/core/SharedService.h"
#include "platform/media/PixelBuffer.h"

#include <QStringList>

#include <optional>

namespace vantle {

class DraftoraClient : public SharedService<DraftoraClient> {
public:
    virtual ~DraftoraClient() = default;

    // Sends one control message with these string arguments and no number arguments.
    virtual void sendControlMessage(DraftoraControlMessage command, const QStringList& stringArguments) = 0;
    // Sends one message with whatever arguments it carries. Until the companion link
    // takes it over, it only logs the message.
    virtual void sendBasicControlMessage(const BasicControlMessage& message);

    // The newest drawing the app streamed back; it stays after the app goes away. None
    // until the first drawing frame was decoded.
    virtual PixelBufferRef nextPixelBuffer() const { return nullptr; }
    // Whether a connection to the drawing app is held (ready or not yet).
    virtual bool hasConnection() const { return false; }
    // The pictures of the app's pen tools, base64-encoded, one per tool in tool order;
    // none until the app sent them.
    virtual std::optional<QStringList> penToolImages() const { return std::nullopt; }
    // Offers one rendered program frame to the drawing app to draw on. True when the
    // frame went to the encoder (the app asked for the picture and the connection is
    // ready); the caller counts those frames in the stream's statistics.
    virtual bool sendDrawingReferenceFrame(const PixelBufferRef& frame) { (void)frame; return false; }
};

template <>
std::unique_ptr<DraftoraClient> SharedService<DraftoraClient>::makeStandIn();

} // namespace vantle
