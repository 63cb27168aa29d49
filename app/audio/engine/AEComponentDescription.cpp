/*
 * Packs four-character codes into integers and back, and joins three of them into a text key with
 * fixed positions that can be parsed again.
 */
#include "app/audio/engine/AEComponentDescription.h"

namespace vantle {

std::string AEStringFromFourCharCode(std::uint32_t code)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = char((code >> (24 - 8 * i)) & 0xff);
        if (c != 0) text[std::size_t(i)] = c;
    }
    return text;
}

std::uint32_t AEFourCharCodeFromString(const std::string& text)
{
    std::uint32_t code = 0;
    // The cast keeps a character above 0x7f from spreading its sign over the higher bytes. Beyond
    // four characters the earliest are shifted out; "ab" alone gives 0x00006162.
    for (const char c : text) code = (code << 8) | std::uint8_t(c);
    return code;
}

AudioComponentDescription AEComponentDescriptionMake(std::uint32_t manufacturer, std::uint32_t type,
                                                     std::uint32_t subType)
{
    AudioComponentDescription description;
    description.componentType = type;
    description.componentSubType = subType;
    description.componentManufacturer = manufacturer;
    return description;
}

// Flags and flags mask take no part in the comparison, nor in the text form.
bool AEComponentDescriptionsEqual(const AudioComponentDescription& a, const AudioComponentDescription& b)
{
    return a.componentType == b.componentType && a.componentSubType == b.componentSubType
           && a.componentManufacturer == b.componentManufacturer;
}

std::string AEComponentDescriptionString(const AudioComponentDescription& description)
{
    return AEStringFromFourCharCode(description.componentManufacturer) + ":"
           + AEStringFromFourCharCode(description.componentType) + ":"
           + AEStringFromFourCharCode(description.componentSubType);
}

AudioComponentDescription AEComponentDescriptionFromString(const std::string& text)
{
    // Three codes of 4 and two separators make 14, which puts the codes at offsets 0, 5 and 10.
    if (text.size() != 14) return {};
    return AEComponentDescriptionMake(AEFourCharCodeFromString(text.substr(0, 4)),
                                      AEFourCharCodeFromString(text.substr(5, 4)),
                                      AEFourCharCodeFromString(text.substr(10, 4)));
}

} // namespace vantle
