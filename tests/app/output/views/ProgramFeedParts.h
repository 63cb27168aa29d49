// Program output's state as its views tests make it: a private defaults file, a screen
// capture whose lists the test sets, the program feed over them and the camera helper's
// installer; and a webcam-app device known by its name alone.
#pragma once

#include "app/output/CameraExtensionInstaller.h"
#include "app/output/ProgramFeedState.h"
#include "app/shell/ScreenCaptureState.h"
#include "platform/core/Defaults.h"

#include <QTemporaryDir>

namespace vantle::test {

class ListedScreenCapture : public ScreenCaptureState {};

struct ProgramFeedParts {
    QTemporaryDir dir;
    Defaults store{dir.filePath(QStringLiteral("defaults.json"))};
    ListedScreenCapture screen;
    ProgramFeedState feed{store, screen};
    CameraExtensionInstaller installer{store};
};

class NamedDevice : public ProgramFeedDevice {
public:
    explicit NamedDevice(QString name) : name_(std::move(name)) {}
    QString name() const override { return name_; }
    bool isApproved() const override { return approved; }
    bool isSendingProgramFeed() const override { return false; }
    void startProgramFeed() override {}
    void stopProgramFeed() override {}
    bool hasEncoder() const override { return false; }
    MediaTime programFeedFrameRate() const override { return {}; }
    void encode(PixelBufferRef, MediaTime, MediaTime) override {}
    bool approved = true;

private:
    QString name_;
};

} // namespace vantle::test
