#include "platform/core/JsonWriter.h"

#include <simdjson.h>

#include <array>
#include <charconv>
#include <cmath>

namespace vantle {

namespace {

// The bytes a string's text cannot hold as they are: control characters, quote, backslash.
constexpr std::array<bool, 256> escaped = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[size_t(c)] = true;
    table['"'] = table['\\'] = true;
    return table;
}();

bool writeString(const std::string& text, std::string& out)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    const char* run = text.data();
    const char* const end = run + text.size();
    unsigned char seen = 0;
    for (const char* p = run; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        seen |= c;
        if (!escaped[c]) continue;
        out.append(run, size_t(p - run));
        run = p + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out.append(run, size_t(end - run));
    out += '"';
    // Only valid UTF-8 is copied as it is; the general writer replaces broken sequences.
    return (seen & 0x80) == 0 || simdjson::validate_utf8(text.data(), text.size());
}

template <typename Integer>
void writeInteger(Integer value, std::string& out)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, size_t(result.ptr - buffer));
}

void writeFloat(double value, std::string& out)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The general writer's own shortest round-trip form, so both give the same digits.
    char buffer[64];
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, size_t(end - buffer));
}

} // namespace

bool JsonWriter::write(const Json& value, std::string& out)
{
    using Type = Json::value_t;
    switch (value.type()) {
    case Type::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
            if (!first) out += ',';
            first = false;
            if (!writeString(key, out)) return false;
            out += ':';
            if (!write(member, out)) return false;
        }
        out += '}';
        return true;
    }
    case Type::array: {
        out += '[';
        bool first = true;
        for (const Json& element : value.get_ref<const Json::array_t&>()) {
            if (!first) out += ',';
            first = false;
            if (!write(element, out)) return false;
        }
        out += ']';
        return true;
    }
    case Type::string: return writeString(value.get_ref<const std::string&>(), out);
    case Type::boolean: out += value.get<bool>() ? "true" : "false"; return true;
    case Type::number_integer: writeInteger(value.get<Json::number_integer_t>(), out); return true;
    case Type::number_unsigned: writeInteger(value.get<Json::number_unsigned_t>(), out); return true;
    case Type::number_float: writeFloat(value.get<double>(), out); return true;
    case Type::null: out += "null"; return true;
    case Type::binary:
    case Type::discarded: return false;
    }
    return false;
}

} // namespace vantle
