/*
 * Hands rate and channel count to the block processor and merely stores the other figures.
 */
#include "app/audio/engine/LUFSMeter.h"

namespace vantle {

LUFSMeter::LUFSMeter(int rate, int channels, int samplesPerBlock, int timesUpdatedPerSecond)
    : loudnessMeter(rate, channels), samplesPerBlock_(samplesPerBlock), timesUpdatedPerSecond_(timesUpdatedPerSecond)
{
}

} // namespace vantle
