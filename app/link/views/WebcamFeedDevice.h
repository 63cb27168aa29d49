#pragma once

#include "app/link/VeskoNetworkCamera.h"
#include "app/output/ProgramFeedDevice.h"

#include <memory>

namespace vantle {

// The program feed reaches a webcam-app device through its camera; the feed state lives in
// the output layer, which the companion link does not know.
class WebcamFeedDevice final : public ProgramFeedDevice {
public:
    explicit WebcamFeedDevice(std::shared_ptr<VeskoNetworkCamera> camera) : camera_(std::move(camera)) {}

    QString name() const override { return camera_->name(); }
    bool isApproved() const override { return camera_->isApproved(); }
    bool isSendingProgramFeed() const override { return camera_->isSendingProgramFeed(); }
    void startProgramFeed() override { camera_->startProgramFeed(); }
    void stopProgramFeed() override { camera_->stopProgramFeed(); }
    bool hasEncoder() const override { return camera_->hasEncoder(); }
    MediaTime programFeedFrameRate() const override { return VeskoNetworkCamera::programFeedFrameRate(); }
    void encode(PixelBufferRef frame, MediaTime presentationTime, MediaTime duration) override
    {
        camera_->encode(std::move(frame), presentationTime, duration);
    }
    const VeskoNetworkCamera* camera() const { return camera_.get(); }

private:
    std::shared_ptr<VeskoNetworkCamera> camera_;
};

} // namespace vantle
