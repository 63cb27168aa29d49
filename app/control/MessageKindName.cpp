/*
 * Maps a message kind of the link to a fixed text with one switch and keeps no state.
 */
#include "app/control/MessageKindName.h"

namespace vantle {

QString messageKindName(VideoMessageType kind)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a kind is added.
    switch (kind) {
    case VideoMessageType::invalid: return QStringLiteral("invalid");
    case VideoMessageType::videoFrame: return QStringLiteral("videoFrame");
    case VideoMessageType::hevcParameterSet: return QStringLiteral("hevcParameterSet");
    case VideoMessageType::requestVideoStream: return QStringLiteral("requestVideoStream");
    case VideoMessageType::cancelVideoStream: return QStringLiteral("cancelVideoStream");
    case VideoMessageType::cameraAvailable: return QStringLiteral("cameraAvailable");
    case VideoMessageType::handshake: return QStringLiteral("handshake");
    case VideoMessageType::clock: return QStringLiteral("clock");
    case VideoMessageType::control: return QStringLiteral("control");
    case VideoMessageType::tarquelleAvailable: return QStringLiteral("tarquelleAvailable");
    case VideoMessageType::streamDeckAvailable: return QStringLiteral("streamDeckAvailable");
    case VideoMessageType::streamSettings: return QStringLiteral("streamSettings");
    }
    // Reached by a value outside the listed kinds, such as one cast from an unknown number; in a
    // log it reads the same as the real invalid kind.
    return QStringLiteral("invalid");
}


} // namespace vantle
