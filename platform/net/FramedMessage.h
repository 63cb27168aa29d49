// One message of a framed connection: the kind number its header names and its body.
// What the number means is the framer's business (the companion link's kinds, say).
#pragma once

#include <QByteArray>
#include <QMetaType>

#include <cstdint>

namespace vantle {

struct FramedMessage {
    uint32_t type = 0;
    QByteArray body;

    friend bool operator==(const FramedMessage&, const FramedMessage&) = default;
};

} // namespace vantle

Q_DECLARE_METATYPE(vantle::FramedMessage)
