// The program tile of the landing and teleprompter windows: the program picture as other
// applications receive it from the virtual camera, composed whether or not the camera
// helper runs; while the virtual camera is not among the video devices the camera helper
// prompt lies over the picture's bottom edge. In the teleprompter window it shows the
// program feed's active source instead: nothing, the program picture, or the live
// picture of the streamed window. Over the tile lie, front to back, the delay-calibration
// face while a calibration runs, the camera HUD (caption and "Reset Zoom"), the audio
// warnings and the prompt; under them a surface that zooms and moves the shared content. Files dropped
// on the tile load a lookup table for the main camera, play a movie, or show an image as
// a slide. Outside the teleprompter window the dashboard controls stand beside the tile.
// With the scene renderer's debug setting on, the renderer's debug view and the
// dashboard replace all of it.
#pragma once

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QScrollArea;
class QStackedLayout;
class QTimer;

namespace vantle {

class BigInstallButton;
class CameraExtensionInstaller;
class CameraHUDOverlay;
class DelayCalculatorHarness;
class ProgramFeedState;
class ProgramFeedWindow;
class ProgramFrameTap;
class ScreenMagnificationGestureHandler;

class CameraPreview : public QWidget {
    Q_OBJECT
public:
    enum class DropKind { none, lut, movie, image };
    // By the lower-cased file name extension.
    static DropKind dropKind(const QUrl& url);
    // The lower-cased extensions of the movies and images a preview shows.
    static const QStringList& movieExtensions();
    static const QStringList& imageExtensions();

    struct DropHandlers {
        std::function<void(const QUrl&)> loadLUT;     // for the main camera
        std::function<void(const QUrl&)> playMovie;
        std::function<void(const QUrl&)> showImage;   // as a slide, presented at once
    };
    // What a dropped file does unless a preview is given other handlers: the main camera
    // takes a lookup table, the movie host plays a movie, the slide renderer shows an image.
    static DropHandlers standardDropHandlers();
    // Hands a local file to the handler of its kind; other files do nothing.
    static void handleDroppedFile(const QUrl& url, const DropHandlers& handlers);
    using ViewMaker = std::function<QWidget*(QWidget* parent)>;
    // The views of other parts of the program that every preview hosts. A missing maker
    // leaves its place empty.
    struct Views {
        ViewMaker warnings;    // the audio warnings; it never takes the pointer
        ViewMaker dashboard;   // the dashboard controls
        ViewMaker sceneRendererDebug;   // the scene renderer's debug view
    };
    // For every preview made afterwards; set once by the application.
    static void setViews(Views views);
    // Whether the virtual camera is among the video devices, for every preview made
    // afterwards; asked at every rebuild. Without it, the prompt shows.
    static void setVirtualCameraProbe(std::function<bool()> present);

    // Over the shared feed state, camera helper installer and program frame tap.
    explicit CameraPreview(bool inTeleprompterWindow, QWidget* parent = nullptr);
    CameraPreview(bool inTeleprompterWindow, ProgramFeedState& programFeedState, CameraExtensionInstaller& installer,
                  ProgramFrameTap& tap, QWidget* parent = nullptr);
    ~CameraPreview() override;

    void setVirtualCameraPresent(std::function<bool()> present);
    // The drops go to the shared sources, movie host and slide service unless replaced.
    void setDropHandlers(DropHandlers handlers) { drops_ = std::move(handlers); }

    bool inTeleprompterWindow() const { return inTeleprompterWindow_; }
    bool droppingURL() const { return droppingURL_; }
    bool showsPrompt() const;
    bool showsDebugView() const;
    // The picture shown now; null while nothing is shown.
    const QImage& picture() const { return picture_; }
    QWidget* tile() const { return tile_; }
    CameraHUDOverlay* hudOverlay() const { return hud_; }
    ScreenMagnificationGestureHandler* magnifier() const { return magnifier_; }
    QWidget* warningsOverlay() const { return warnings_; }
    DelayCalculatorHarness* delayCalculationHarness() const { return harness_; }
    QWidget* dashboard() const { return dashboard_; }
    // Takes the newest picture and rebuilds what the tile shows.
    void refresh();

signals:
    // A new picture is shown.
    void pictureChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Content { nothing, virtualCamera, windowStream };
    Content content() const;
    void buildDebugPage();
    void showPicture(QImage picture);
    void fetchWindowFrame(const std::shared_ptr<const ProgramFeedWindow>& stream);
    void placeLayers();
    void paintTile();

    const bool inTeleprompterWindow_;
    ProgramFeedState& programFeedState_;
    ProgramFrameTap& tap_;
    const Views views_;
    QStackedLayout* pages_;
    QWidget* normalPage_;
    QWidget* debugPage_ = nullptr;
    QWidget* tile_;
    BigInstallButton* prompt_;
    ScreenMagnificationGestureHandler* magnifier_;
    QWidget* warnings_ = nullptr;
    CameraHUDOverlay* hud_;
    DelayCalculatorHarness* harness_;
    QScrollArea* dashboardScroll_ = nullptr;
    QWidget* dashboard_ = nullptr;
    QTimer* timer_;
    std::function<bool()> present_;
    DropHandlers drops_;
    QImage picture_;
    std::uint64_t serial_ = 0;
    // The window stream whose picture is shown, and whether a read of its newest frame
    // is on its way from the render queue.
    std::weak_ptr<const ProgramFeedWindow> shownStream_;
    bool fetching_ = false;
    bool droppingURL_ = false;
    bool watching_ = false;
};

} // namespace vantle
