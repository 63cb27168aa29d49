// Four-character codes and the descriptions that identify the engine's processing units
// (type, subtype, maker), with their text forms "maker:type:subtype".
#pragma once

#include <cstdint>
#include <string>

namespace vantle {

struct AudioComponentDescription {
    std::uint32_t componentType = 0;
    std::uint32_t componentSubType = 0;
    std::uint32_t componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;
};

// The four bytes, most significant first; a zero byte becomes a space.
std::string AEStringFromFourCharCode(std::uint32_t code);
// The characters packed with the last one in the lowest byte.
std::uint32_t AEFourCharCodeFromString(const std::string& text);

AudioComponentDescription AEComponentDescriptionMake(std::uint32_t manufacturer, std::uint32_t type,
                                                     std::uint32_t subType);
bool AEComponentDescriptionsEqual(const AudioComponentDescription& a, const AudioComponentDescription& b);
// "maker:type:subtype"; the inverse reads exactly 14 characters, anything else is all zero.
std::string AEComponentDescriptionString(const AudioComponentDescription& description);
AudioComponentDescription AEComponentDescriptionFromString(const std::string& text);

} // namespace vantle
