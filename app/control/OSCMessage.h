// One OSC 1.0 message as this program sends and reads it: an address pattern and its
// arguments, in order. Only the argument types the program uses have a case of their own;
// an argument of any other type is kept as `OSCMessage::Other`, so that a reader can tell
// that it is there but not take it for one it knows.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace vantle {

class OSCMessage {
public:
    struct Other {
        char type = 0;   // the OSC type tag, e.g. 'd' or 'T'
        friend bool operator==(const Other&, const Other&) = default;
    };
    // OSC 'i', 'h', 'f' and 's'.
    using Argument = std::variant<std::int32_t, std::int64_t, float, QString, Other>;

    OSCMessage() = default;
    explicit OSCMessage(QByteArray address, std::vector<Argument> arguments = {})
        : address(std::move(address)), arguments(std::move(arguments))
    {
    }

    // An integer as the narrowest OSC integer that holds it: 'i' when it fits 32 bits,
    // 'h' otherwise; never truncated.
    static Argument integer(std::int64_t value);

    // The OSC type tags of the arguments, without the leading ",".
    QByteArray typeTags() const;

    QByteArray address;
    std::vector<Argument> arguments;

    friend bool operator==(const OSCMessage&, const OSCMessage&) = default;
};

} // namespace vantle
