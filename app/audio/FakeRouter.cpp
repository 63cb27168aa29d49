/*
 * Keeps the values it is given and hands its meter out only as a copy.
 */
#include "app/audio/FakeRouter.h"

namespace vantle {

FakeRouter::FakeRouter(std::optional<TestLUFSMeterable> meter, AudioSourceSelection source, bool muted,
                       std::shared_ptr<VKMixableChannelModule> channel, double volume, bool monitoring)
    : isMuted(this, muted), lufsMeter_(std::move(meter)), source_(std::move(source)),
      channelModule_(std::move(channel)), outputVolume_(volume), headphoneMonitoring_(monitoring)
{
}

std::shared_ptr<const LUFSMeterable> FakeRouter::lufsMeter() const
{
    if (!lufsMeter_) return nullptr;
    // A fresh copy on each call, so the caller's pointer stays valid after the router is gone.
    return std::make_shared<TestLUFSMeterable>(*lufsMeter_);
}

} // namespace vantle
