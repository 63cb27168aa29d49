// Connects the "Output" menu's items to program output: the camera extension, the
// program feed submenu and the current-frame export. The virtual mic's and headphone
// rows come from the audio side through the setters below. A camera extension request
// chosen here that fails, or a helper installed here that stops, says so in a warning
// box: the menu is all the user saw of it.
#pragma once

#include "app/output/CurrentFrameExport.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QMessageBox;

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
    enum class Request { install, uninstall };
    void submit(Request request);
    void showFailure(const QString& message);

    CameraExtensionInstaller& installer_;
    ProgramFeedMenu* programFeedMenu_;
    CurrentFrameExport frameExport_;
    std::function<void()> installVirtualMic_;
    std::function<void()> uninstallVirtualMic_;
    std::function<void(QMenu*)> fillHeadphoneOutput_;
    // The last request from the menu, until its failure was shown (or an uninstall finished).
    struct Watch {
        Request request;
        bool finished = false;
    };
    std::optional<Watch> watched_;
    QPointer<QMessageBox> failureBox_;
};

} // namespace vantle
