// A script document and its configuration as read from a file the user opens or pastes:
// whatever the text, reading ends in a model or a CodingError.
#include "app/model/Script.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "platform/core/Json.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    vantle::Json json;
    try {
        json = vantle::json::parse(bytes);
    } catch (const vantle::CodingError&) {
        return 0;
    }
    try {
        if (auto script = vantle::Script::fromJson(json)) (void)script->toJson();
    } catch (const vantle::CodingError&) {
    }
    try {
        if (auto configuration = vantle::TarquelleDocConfiguration::fromJson(json)) (void)configuration->toJson();
    } catch (const vantle::CodingError&) {
    }
    return 0;
}
