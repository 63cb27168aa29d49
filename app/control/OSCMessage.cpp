/*
 * Picks the integer width for outgoing arguments and derives type tags from the variant's current
 * alternative.
 */
#include "app/control/OSCMessage.h"

#include <limits>

namespace vantle {

// 2147483647 stays 32-bit; 2147483648 becomes 64-bit.
OSCMessage::Argument OSCMessage::integer(std::int64_t value)
{
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        return std::int32_t(value);
    return value;
}

QByteArray OSCMessage::typeTags() const
{
    QByteArray tags;
    for (const Argument& argument : arguments) {
        // One overload per alternative, so a new Argument type without a tag fails to compile.
        struct Tag {
            char operator()(std::int32_t) const { return 'i'; }
            char operator()(std::int64_t) const { return 'h'; }
            char operator()(float) const { return 'f'; }
            char operator()(const QString&) const { return 's'; }
            char operator()(const Other& other) const { return other.type; }
        };
        tags.append(std::visit(Tag{}, argument));
    }
    return tags;
}

} // namespace vantle
