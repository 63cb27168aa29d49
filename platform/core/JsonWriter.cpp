#include "platform/core/JsonWriter.h"

#include "platform/core/JsonParallel.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vantle {

namespace {

// The bytes a string's text cannot hold as they are: control characters, quote, backslash.
constexpr std::array<bool, 256> escaped = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[size_t(c)] = true;
    table['"'] = table['\\'] = true;
    return table;
}();

constexpr std::uint64_t lowBits = 0x0101010101010101ull;
constexpr std::uint64_t highBits = 0x8080808080808080ull;

// Whether any of the eight bytes of `word` is a control character, quote or backslash.
constexpr bool needsEscape(std::uint64_t word)
{
    const auto zeroByte = [](std::uint64_t v) { return (v - lowBits) & ~v & highBits; };
    // Bytes below 0x20 borrow when 0x20 is taken from them; bytes from 0x80 up are left
    // to the other two tests, which they pass, and to the UTF-8 check.
    const std::uint64_t control = (word - 0x20 * lowBits) & ~word & highBits;
    return (control | zeroByte(word ^ (0x22 * lowBits)) | zeroByte(word ^ (0x5C * lowBits))) != 0;
}

bool writeString(const std::string& text, std::string& out)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    const char* run = text.data();
    const char* const end = run + text.size();
    unsigned char seen = 0;
    std::uint64_t seenWords = 0;
    for (const char* p = run; p != end; ++p) {
        // Eight bytes at a time past the plain stretches, which are nearly all of a text.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (needsEscape(word)) break;
            seenWords |= word;
            p += 8;
        }
        if (p == end) break;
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
    const bool ascii = (seen & 0x80) == 0 && (seenWords & highBits) == 0;
    return ascii || simdjson::validate_utf8(text.data(), text.size());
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

// The elements of a long list (a script's cards) written in chunks side by side, then
// joined in order: the same text as one after the other.
bool writeInParallel(const std::vector<Json>& elements, std::string& out)
{
    constexpr size_t perChunk = 16;
    const size_t chunks = (elements.size() + perChunk - 1) / perChunk;
    std::vector<std::string> texts(chunks);
    std::atomic<bool> written{true};
    parallel::forEachChunk(chunks, [&](size_t chunk) {
        // Written into a string of this thread's own and only then stored: the strings of
        // neighbouring chunks share cache lines, and every append updates the length.
        std::string text;
        const size_t end = std::min(elements.size(), (chunk + 1) * perChunk);
        for (size_t i = chunk * perChunk; i < end && written; ++i) {
            if (i > 0) text += ',';
            if (!JsonWriter::write(elements[i], text)) written = false;
        }
        texts[chunk] = std::move(text);
    });
    if (!written) return false;
    size_t size = out.size();
    for (const std::string& text : texts) size += text.size();
    out.reserve(size + 1);
    for (const std::string& text : texts) out += text;
    return true;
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
        const auto& elements = value.get_ref<const Json::array_t&>();
        out += '[';
        if (elements.size() >= parallel::threshold) {
            if (!writeInParallel(elements, out)) return false;
            out += ']';
            return true;
        }
        bool first = true;
        for (const Json& element : elements) {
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
