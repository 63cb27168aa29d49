// The program tile of the landing and teleprompter windows: the program picture as other
// applications receive it from the virtual camera, or the camera helper prompt while the
// virtual camera is not among the video devices. In the teleprompter window it shows the
// program feed's active source instead. Files dropped on it load a lookup table for the
// main camera, play a movie, or show an image as a slide.
#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;

namespace vantle {

class BigInstallButton;
class CameraExtensionInstaller;
class ProgramFeedState;
class ProgramFrameTap;

class CameraPreview : public QWidget {
    Q_OBJECT
public:
    enum class DropKind { none, lut, movie, image };
    // By the lower-cased file name extension.
    static DropKind dropKind(const QUrl& url);

    struct DropHandlers {
        std::function<void(const QUrl&)> loadLUT;     // for the main camera
        std::function<void(const QUrl&)> playMovie;
        std::function<void(const QUrl&)> showImage;   // as a slide, presented at once
    };

    CameraPreview(bool inTeleprompterWindow, ProgramFeedState& programFeedState, CameraExtensionInstaller& installer,
                  ProgramFrameTap& tap, QWidget* parent = nullptr);

    // Whether the virtual camera is among the video devices now; asked at every rebuild.
    void setVirtualCameraPresent(std::function<bool()> present);
    void setDropHandlers(DropHandlers handlers) { drops_ = std::move(handlers); }

    bool inTeleprompterWindow() const { return inTeleprompterWindow_; }
    bool droppingURL() const { return droppingURL_; }
    bool showsPrompt() const;
    // Takes the newest picture and rebuilds what the tile shows.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Content { nothing, virtualCamera };
    Content content() const;

    const bool inTeleprompterWindow_;
    ProgramFeedState& programFeedState_;
    ProgramFrameTap& tap_;
    BigInstallButton* prompt_;
    QTimer* timer_;
    std::function<bool()> present_;
    DropHandlers drops_;
    QImage picture_;
    std::uint64_t serial_ = 0;
    bool droppingURL_ = false;
    bool watching_ = false;
};

} // namespace vantle
