// What lies over the program tile: in the teleprompter window the caption of the live
// card (its inline Markdown shown as styling), placed by the camera-HUD width and offsets,
// which dragging the caption changes, and kept within the overlay; and a "Reset Zoom"
// button while the shared content's zoom differs from the one stored for the presented
// source. Only its visible parts take the pointer, so the picture under it can still be
// zoomed and files dropped on it.
#pragma once

#include "platform/core/AffineTransform.h"

#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace vantle {

class Defaults;
class HUDService;

class CameraHUDOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kFontSizeKey = "desktopHUDFontSize";
    static constexpr const char* kMaxWidthKey = "camera-hud-teleprompter-max-width";
    static constexpr const char* kOffsetXKey = "camera-hud-teleprompter-text-offset-x";
    static constexpr const char* kOffsetYKey = "camera-hud-teleprompter-text-offset-y";

    // The presented source's stored zoom; none when nothing is presented or nothing stored.
    using StoredZoom = std::function<std::optional<AffineTransform>()>;

    // Shows the caption of the shared teleprompter service.
    explicit CameraHUDOverlay(bool inTeleprompterWindow, Defaults& store, QWidget* parent = nullptr);
    CameraHUDOverlay(bool inTeleprompterWindow, Defaults& store, HUDService& hud, QWidget* parent = nullptr);

    void setStoredZoom(StoredZoom storedZoom);

    static bool showsResetZoom(const AffineTransform& current, const std::optional<AffineTransform>& stored);

    bool isResetZoomShown() const;
    QLabel* captionLabel() const { return caption_; }
    QPushButton* resetZoomButton() const { return resetZoom_; }
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    // Only the shown caption and button take the pointer.
    void updateMask();

    const bool inTeleprompterWindow_;
    Defaults& store_;
    HUDService& hud_;
    QLabel* caption_ = nullptr;
    QPushButton* resetZoom_ = nullptr;
    StoredZoom storedZoom_;
    std::optional<QPoint> dragStart_;
    double dragOffsetX_ = 0;
    double dragOffsetY_ = 0;
};

} // namespace vantle
