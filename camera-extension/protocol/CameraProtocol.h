// The messages between the application and the camera helper process. Both ends are
// ours, so the form is our own: a sequenced-packet Unix socket carries one message per
// packet, a fixed header followed by a small fixed-size record or a JSON text, and a
// buffer's memfd rides along as ancillary data exactly once per buffer. Frames never
// travel on the socket: a frame message only names a buffer both sides have mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vantle::camera {

inline constexpr std::uint32_t kMagic = 0x4D434B56;   // "VKCM" in memory order
inline constexpr std::uint16_t kProtocolVersion = 1;
// Control texts are a few hundred bytes; anything near this is not one of ours.
inline constexpr std::size_t kMaxPayload = 64 * 1024;
inline constexpr const char* kSocketName = "vantle-kestrune-camera.sock";
// The PipeWire node the helper publishes the program picture on; readers that want the
// program and nothing else (the recording service) pick it by this name.
inline constexpr const char* kStreamNodeName = "vantle-kestrune-stream";

enum class MessageType : std::uint16_t {
    // application -> helper
    AddBuffer = 1,       // BufferDescription + the buffer's memfd
    RemoveBuffer = 2,    // BufferId
    StartSink = 3,       // SinkCommand
    StopSink = 4,        // SinkCommand
    Frame = 5,           // FrameAnnouncement
    SetProperties = 6,   // JSON object keyed by four-character code
    // helper -> application
    Device = 16,         // JSON: the device, its node and its two stream ids
    Properties = 17,     // JSON: all five status properties (and the readers' names)
    ReleaseBuffer = 18,  // BufferRelease
    SinkState = 19,      // SinkCommand answer
};

// Only BGRA crosses the socket: the sink offers that one format.
inline constexpr std::uint32_t kFormatBGRA = 0;

struct MessageHeader {
    std::uint32_t magic;
    std::uint16_t version;
    std::uint16_t type;
    std::uint32_t payloadSize;
};

struct BufferDescription {
    std::uint32_t bufferId;
    std::uint32_t format;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bytesPerRow;
    std::uint32_t reserved;
    std::uint64_t size;   // bytes of the memfd the frame may occupy
};

struct BufferId {
    std::uint32_t bufferId;
};

struct SinkCommand {
    std::uint32_t sinkStreamId;
    std::uint32_t started;   // SinkState only: 1 when the sink now runs for this client
};

struct FrameAnnouncement {
    std::uint32_t sinkStreamId;
    std::uint32_t bufferId;
    std::uint32_t format;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bytesPerRow;
    std::int64_t ptsValue;
    std::int32_t ptsTimescale;
    std::uint32_t reserved;
};

enum class ReleaseReason : std::uint32_t {
    Published = 0,     // sent to the camera's readers
    NotConsumed = 1,   // dropped unread: the sink stopped or was replaced, or it overflowed
    Rejected = 2,      // the frame did not match its buffer or the sink's format
};

struct BufferRelease {
    std::uint32_t bufferId;
    std::uint32_t reason;
};

// The four-character codes of the device's status properties, and the name each is
// declared under.
inline constexpr std::string_view kPids = "pids";
inline constexpr std::string_view kClco = "clco";
inline constexpr std::string_view kStco = "stco";
inline constexpr std::string_view kFpsi = "fpsi";
inline constexpr std::string_view kDbng = "dbng";

inline std::string propertyName(std::string_view code)
{
    return "4cc_" + std::string(code) + "_glob_0000";
}

// The selector of a four-letter code, first character in the most significant byte;
// 0 for a text that is not exactly four characters long.
inline std::uint32_t fourCharCode(std::string_view text)
{
    if (text.size() != 4) return 0;
    std::uint32_t code = 0;
    for (char c : text) code = (code << 8) | std::uint8_t(c);
    return code;
}

struct Message {
    MessageType type{};
    std::vector<std::uint8_t> payload;

    template <typename Record>
    static Message of(MessageType type, const Record& record)
    {
        Message m;
        m.type = type;
        m.payload.resize(sizeof(Record));
        std::memcpy(m.payload.data(), &record, sizeof(Record));
        return m;
    }
    static Message text(MessageType type, std::string_view text)
    {
        Message m;
        m.type = type;
        m.payload.assign(text.begin(), text.end());
        return m;
    }

    // The record, when the payload is exactly one.
    template <typename Record>
    std::optional<Record> as() const
    {
        if (payload.size() != sizeof(Record)) return std::nullopt;
        Record record;
        std::memcpy(&record, payload.data(), sizeof(Record));
        return record;
    }
    std::string_view textPayload() const
    {
        return {reinterpret_cast<const char*>(payload.data()), payload.size()};
    }
};

// A member of a JSON object the peer sent, when it holds a value of the wanted kind (a
// text for a string, a number for a number), otherwise the fallback. Reading a member by
// value would throw on a member of another type, and the reading ends have no one to
// report that to: a peer's mistake must cost it only the field.
template <typename Json, typename T>
T memberOr(const Json& object, const char* key, T fallback)
{
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        return it->is_string() ? it->template get<std::string>() : fallback;
    } else {
        static_assert(std::is_integral_v<T>);
        if (!it->is_number()) return fallback;
        // A number beyond the type's range is no value of it: converting it would be
        // undefined.
        if (it->is_number_float()) {
            const double value = it->template get<double>();
            if (!(value > double(std::numeric_limits<T>::lowest()) - 1 && value < double(std::numeric_limits<T>::max()) + 1))
                return fallback;
            return T(value);
        }
        if (it->is_number_unsigned()) {
            const auto value = it->template get<std::uint64_t>();
            if (value > std::uint64_t(std::numeric_limits<T>::max())) return fallback;
            return T(value);
        }
        const auto value = it->template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (value < 0 || std::uint64_t(value) > std::uint64_t(std::numeric_limits<T>::max())) return fallback;
        } else {
            if (value < std::int64_t(std::numeric_limits<T>::lowest()) || value > std::int64_t(std::numeric_limits<T>::max()))
                return fallback;
        }
        return T(value);
    }
}

// Header plus payload as one packet.
inline std::vector<std::uint8_t> encode(const Message& message)
{
    const MessageHeader header{kMagic, kProtocolVersion, std::uint16_t(message.type),
                               std::uint32_t(message.payload.size())};
    std::vector<std::uint8_t> bytes(sizeof header + message.payload.size());
    std::memcpy(bytes.data(), &header, sizeof header);
    if (!message.payload.empty()) std::memcpy(bytes.data() + sizeof header, message.payload.data(), message.payload.size());
    return bytes;
}

// One packet back into a message; the error text says what was wrong with it.
inline std::optional<Message> decode(const std::uint8_t* bytes, std::size_t size, std::string* error)
{
    auto fail = [&](const char* why) -> std::optional<Message> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (size < sizeof(MessageHeader)) return fail("message shorter than its header");
    MessageHeader header;
    std::memcpy(&header, bytes, sizeof header);
    if (header.magic != kMagic) return fail("not a camera message (bad magic)");
    if (header.version != kProtocolVersion) return fail("unsupported protocol version");
    if (header.payloadSize > kMaxPayload) return fail("payload too large");
    if (header.payloadSize != size - sizeof header) return fail("payload size does not match the packet");
    Message m;
    m.type = MessageType(header.type);
    m.payload.assign(bytes + sizeof header, bytes + size);
    return m;
}

// The pids text: decimal ids joined by ",". Pieces that are not a decimal 32-bit integer
// (optional sign, digits only) are dropped; the order of the text is kept.
inline std::vector<std::int32_t> decodeProcessIds(std::string_view text)
{
    std::vector<std::int32_t> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        start = end + 1;
        bool negative = false;
        if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
            negative = piece.front() == '-';
            piece.remove_prefix(1);
        }
        if (piece.empty() || piece.size() > 11) continue;
        std::int64_t value = 0;
        bool digits = true;
        for (char c : piece) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (!digits) continue;
        if (negative) value = -value;
        if (value < INT32_MIN || value > INT32_MAX) continue;
        ids.push_back(std::int32_t(value));
    }
    return ids;
}

inline std::string encodeProcessIds(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(ids[i]);
    }
    return text;
}

} // namespace vantle::camera
