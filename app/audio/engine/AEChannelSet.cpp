/*
 * Boxes channel ranges in a QVariant; one that cannot convert unboxes to {0, 0}, not
 * AEChannelSetDefault.
 */
#include "app/audio/engine/AEChannelSet.h"

namespace vantle {

QVariant valueWithChannelSet(AEChannelSet channelSet)
{
    return QVariant::fromValue(channelSet);
}

AEChannelSet channelSetValue(const QVariant& value)
{
    if (!value.canConvert<AEChannelSet>()) return {};
    return value.value<AEChannelSet>();
}

} // namespace vantle
