/*
 * Lays a draggable caption and a button that resets the zoom over a picture, and leaves the rest
 * of its area open to the mouse. Changes of the caption text, the presentation or the stored-zoom
 * source go through refresh(), which updates contents and visibility and then calls place(). A
 * change of the shared transform or a resize needs less and reaches place() directly. place()
 * computes the geometry from the stored settings and ends in updateMask(), which must come last
 * because it reads the final geometry. The caption exists only in the teleprompter window, hence
 * the null checks.
 */
#include "app/output/views/CameraHUDOverlay.h"

#include "app/shell/AppState.h"
#include "app/shell/HUDService.h"
#include "app/shell/InlineMarkdown.h"
#include "app/shell/Presentable.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/SystemSymbol.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegion>

#include <algorithm>

namespace vantle {

CameraHUDOverlay::CameraHUDOverlay(bool inTeleprompterWindow, Defaults& store, QWidget* parent)
    : CameraHUDOverlay(inTeleprompterWindow, store, HUDService::shared(), parent)
{
}

CameraHUDOverlay::CameraHUDOverlay(bool inTeleprompterWindow, Defaults& store, HUDService& hud, QWidget* parent)
    : QWidget(parent), inTeleprompterWindow_(inTeleprompterWindow), store_(store), hud_(hud)
{
    setObjectName(QStringLiteral("CameraHUDOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);

    if (inTeleprompterWindow_) {
        caption_ = new QLabel(this);
        caption_->setTextFormat(Qt::RichText);
        caption_->setWordWrap(true);
        caption_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Dark enough that the picture under it does not show through the letters.
        caption_->setStyleSheet(QStringLiteral("color: white; background: rgba(0, 0, 0, 235); border-radius: 8px;"));
        caption_->setCursor(Qt::OpenHandCursor);
        // The label has no drag handling of its own, so its mouse events are routed through
        // eventFilter().
        caption_->installEventFilter(this);
        connect(&hud_, &ObservableObject::changed, this, &CameraHUDOverlay::refresh);
    }
    resetZoom_ = new QPushButton(SystemSymbol::icon(QStringLiteral("arrow.up.left.and.arrow.down.right.square.fill")),
                                 tr("Reset Zoom"), this);
    resetZoom_->setFlat(true);
    connect(resetZoom_, &QPushButton::clicked, this, [] { AppState::shared().resetSharedContentTransform(); });
    AppState::shared().sinkSharedContentTransform(this, [this](const AffineTransform& current) {
        // storedZoom_ is not set until the end of the constructor, so it is tested before the
        // call; without it the transform is compared with identity.
        resetZoom_->setVisible(showsResetZoom(current, storedZoom_ ? storedZoom_() : std::nullopt));
        place();
    });
    connect(&Presentation::shared(), &ObservableObject::changed, this, &CameraHUDOverlay::refresh);

    // Looks up the presenting host on each call, so the comparison follows a change of host. This
    // call also does the first refresh, so it has to come after the widgets are created.
    setStoredZoom([]() -> std::optional<AffineTransform> {
        PresentingHost* host = Presentation::shared().currentPresentingHost();
        const auto presentable = host ? host->presentable() : nullptr;
        return presentable ? presentable->savedZoom() : std::nullopt;
    });
}

void CameraHUDOverlay::setStoredZoom(StoredZoom storedZoom)
{
    storedZoom_ = std::move(storedZoom);
    refresh();
}

// A missing stored zoom counts as identity. With nothing stored, an untouched picture gives false
// and any other transform gives true; with a stored zoom, the button hides exactly when the
// current transform equals it.
bool CameraHUDOverlay::showsResetZoom(const AffineTransform& current, const std::optional<AffineTransform>& stored)
{
    return current != stored.value_or(AffineTransform::identity());
}

bool CameraHUDOverlay::isResetZoomShown() const
{
    // isHidden() tells whether the button itself was hidden, whereas isVisible() would also be
    // false while the overlay is not on screen.
    return !resetZoom_->isHidden();
}

void CameraHUDOverlay::refresh()
{
    resetZoom_->setVisible(
        showsResetZoom(AppState::shared().sharedContentTransform(), storedZoom_ ? storedZoom_() : std::nullopt));
    if (caption_) {
        QFont font = caption_->font();
        // Read from the store on each refresh, with 18 points when nothing is stored.
        font.setPointSize(int(store_.intValue(QString::fromLatin1(kFontSizeKey), 18)));
        caption_->setFont(font);
        caption_->setText(InlineMarkdown::html(hud_.captionText.get()));
    }
    place();
}

void CameraHUDOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void CameraHUDOverlay::place()
{
    if (caption_) {
        const double maxWidth = store_.doubleValue(QString::fromLatin1(kMaxWidthKey), 500);
        const double offsetX = store_.doubleValue(QString::fromLatin1(kOffsetXKey), 0);
        const double offsetY = store_.doubleValue(QString::fromLatin1(kOffsetYKey), 50);
        // At least 1, even for an overlay without width or a stored maximum of zero.
        const int w = std::max(1, std::min(width(), int(maxWidth)));
        // The wrapped height depends on the width, so it is asked for w; the size hint serves when
        // the label reports no such height.
        const int needed = caption_->heightForWidth(w) > 0 ? caption_->heightForWidth(w) : caption_->sizeHint().height();
        // Kept within the overlay: a caption taller than the room is cut at the bottom.
        const int h = std::max(0, std::min(needed, height()));
        // The offset counts from the centred position. In an overlay 1280 wide with w 500, offset
        // 0 gives x 390, and offset 600 gives 990, clamped to 780. The inner max keeps the upper
        // bound from falling below 0, which std::clamp does not allow.
        const int x = std::clamp(int((width() - w) / 2.0 + offsetX), 0, std::max(0, width() - w));
        const int y = std::clamp(int(offsetY), 0, std::max(0, height() - h));
        caption_->setGeometry(x, y, w, h);
    }
    resetZoom_->adjustSize();
    resetZoom_->move((width() - resetZoom_->width()) / 2, height() - resetZoom_->height() - 8);
    updateMask();
}

void CameraHUDOverlay::updateMask()
{
    QRegion shown;
    if (caption_ && !caption_->isHidden() && !caption_->text().isEmpty()) shown += caption_->geometry();
    if (!resetZoom_->isHidden()) shown += resetZoom_->geometry();
    // With nothing shown the mask is removed, which would leave the whole rectangle catching
    // clicks, so the overlay is made transparent to the mouse instead.
    setAttribute(Qt::WA_TransparentForMouseEvents, shown.isEmpty());
    if (shown.isEmpty()) clearMask();
    else setMask(shown);
}

bool CameraHUDOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != caption_) return QWidget::eventFilter(watched, event);
    // Dragging the caption moves it; the new offsets are stored as it moves.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) break;
        // Global coordinates are used because the caption moves under the pointer, which would
        // shift positions measured relative to it.
        dragStart_ = press->globalPosition().toPoint();
        dragOffsetX_ = store_.doubleValue(QString::fromLatin1(kOffsetXKey), 0);
        dragOffsetY_ = store_.doubleValue(QString::fromLatin1(kOffsetYKey), 50);
        caption_->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (!dragStart_) break;
        // Measured from the press, not from the last move, so rounding and clamping do not add up.
        // A press at (400, 300) with offsets 0 and 50, moved to (430, 320), stores 30 and 70.
        const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *dragStart_;
        store_.setValue(QString::fromLatin1(kOffsetXKey), Json(dragOffsetX_ + moved.x()));
        store_.setValue(QString::fromLatin1(kOffsetYKey), Json(dragOffsetY_ + moved.y()));
        // Reads the offsets just stored and clamps them for display only; the stored values stay
        // unclamped.
        place();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!dragStart_) break;
        dragStart_.reset();
        caption_->setCursor(Qt::OpenHandCursor);
        return true;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantle
