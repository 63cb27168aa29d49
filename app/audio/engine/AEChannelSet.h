// A contiguous range of channels, {first, last} inclusive, and its boxing into a QVariant
// (so that it can travel through property maps and queued signals).
#pragma once

#include <QMetaType>
#include <QVariant>

#include <cstdint>

namespace vantle {

struct AEChannelSet {
    std::int32_t firstChannel = 0;
    std::int32_t lastChannel = 0;

    friend bool operator==(const AEChannelSet&, const AEChannelSet&) = default;
};

inline constexpr AEChannelSet AEChannelSetMake(std::int32_t first, std::int32_t last) { return {first, last}; }
inline constexpr AEChannelSet AEChannelSetDefault = {0, 1};

// Boxing: the variant holds both int32 values; reading back a variant that holds no
// channel set gives {0, 0}.
QVariant valueWithChannelSet(AEChannelSet channelSet);
AEChannelSet channelSetValue(const QVariant& value);

} // namespace vantle

Q_DECLARE_METATYPE(vantle::AEChannelSet)
