// Connects the "Output" menu's items to program output: the camera extension, the
// program feed submenu and the current-frame export. The virtual mic's and headphone
// rows come from the audio side through the setters below.
#pragma once

#include "app/output/CurrentFrameExport.h"

#include <QObject>

#include <functional>
#include <memory>

class QMenu;

namespace vantle {

class CameraExtensionInstaller;
class ProgramFeedMenu;
class ProgramFeedState;
class ScreenCaptureState;

class OutputMenus : public QObject {
    Q_OBJECT
public:
    OutputMenus(CameraExtensionInstaller& installer, ProgramFeedState& programFeedState,
                ScreenCaptureState& screenCaptureState, CurrentFrameExport frameExport = CurrentFrameExport(),
                QObject* parent = nullptr);
    ~OutputMenus() override;

    // Makes the shell's "Output" menu use these; main thread, once at start-up.
    void install();

    void setVirtualMic(std::function<void()> install, std::function<void()> uninstall);
    void setHeadphoneOutput(std::function<void(QMenu*)> fill) { fillHeadphoneOutput_ = std::move(fill); }
    ProgramFeedMenu& programFeedMenu() { return *programFeedMenu_; }
    const CurrentFrameExport& frameExport() const { return frameExport_; }

private:
    CameraExtensionInstaller& installer_;
    ProgramFeedMenu* programFeedMenu_;
    CurrentFrameExport frameExport_;
    std::function<void()> installVirtualMic_;
    std::function<void()> uninstallVirtualMic_;
    std::function<void(QMenu*)> fillHeadphoneOutput_;
};

} // namespace vantle
