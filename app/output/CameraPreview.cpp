/*
 * Polls for its picture: while the tile is shown, a 33 ms timer calls refresh(), which picks the
 * install prompt, a dark tile or the newest image from the frame tap. refresh() leaves its choice
 * in picture_ and the prompt's visibility, and paintEvent() draws from these. Showing and hiding
 * the widget add and remove it as a watcher of the tap. A dropped file is sorted by its extension
 * and passed to the matching handler, if one is set.
 */
#include "app/output/CameraPreview.h"

#include "app/output/BigInstallButton.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

namespace vantle {

// suffix() is the part after the last dot, so "take.2.MOV" gives "mov" and counts as a movie.
// "tif" is in neither list and gives none.
CameraPreview::DropKind CameraPreview::dropKind(const QUrl& url)
{
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (extension == QLatin1String("cube")) return DropKind::lut;
    static const QStringList movies{"mov", "mp4", "m4v", "webm"};
    static const QStringList images{"png", "jpg", "jpeg", "tiff", "webp", "heic"};
    if (movies.contains(extension)) return DropKind::movie;
    if (images.contains(extension)) return DropKind::image;
    return DropKind::none;
}

CameraPreview::CameraPreview(bool inTeleprompterWindow, ProgramFeedState& programFeedState,
                             CameraExtensionInstaller& installer, ProgramFrameTap& tap, QWidget* parent)
    : QWidget(parent),
      inTeleprompterWindow_(inTeleprompterWindow),
      programFeedState_(programFeedState),
      tap_(tap),
      prompt_(new BigInstallButton(installer, this)),
      timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("CameraPreview"));
    setAcceptDrops(true);
    // Qt no longer clears the background, so paintEvent() has to cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    prompt_->hide();
    connect(timer_, &QTimer::timeout, this, &CameraPreview::refresh);
    connect(&programFeedState_, &ObservableObject::changed, this, &CameraPreview::refresh);
    refresh();
}

void CameraPreview::setVirtualCameraPresent(std::function<bool()> present)
{
    present_ = std::move(present);
    refresh();
}

CameraPreview::Content CameraPreview::content() const
{
    if (!inTeleprompterWindow_) return Content::virtualCamera;
    // The teleprompter window shows what the feed sends; a window stream's picture is
    // read on the render queue only, so its tile stays dark here.
    return programFeedState_.activeSource->kind == ProgramFeedSource::Kind::virtualCamera ? Content::virtualCamera
                                                                                           : Content::nothing;
}

bool CameraPreview::showsPrompt() const
{
    // Without a callback the camera counts as absent, so the prompt stays up until one is set and
    // returns true.
    return content() == Content::virtualCamera && !(present_ && present_());
}

void CameraPreview::refresh()
{
    const bool prompt = showsPrompt();
    prompt_->setVisible(prompt);
    if (prompt) prompt_->setGeometry(rect());
    if (prompt || content() == Content::nothing) {
        // Repaints only when a picture goes away, not on every empty tick. The null picture also
        // forces a new fetch below later, even if the serial has not moved.
        if (!picture_.isNull()) {
            picture_ = QImage();
            update();
        }
        return;
    }
    // The serial is read before the image: a frame landing between the two calls is fetched again
    // on the next tick, whereas the reverse order could mark an old image as current.
    const std::uint64_t serial = tap_.serial();
    if (serial == serial_ && !picture_.isNull()) return;
    serial_ = serial;
    picture_ = tap_.newestImage();
    update();
}

void CameraPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (picture_.isNull() || prompt_->isVisible()) return;
    // Fits the picture whole and centres it: 1920x1080 in a 400x300 tile becomes 400x225, with
    // 37.5 of black above and below.
    const QSizeF scaled = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0, scaled.width(),
                        scaled.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_, QRectF(picture_.rect()));
    if (droppingURL_) painter.fillRect(rect(), QColor(255, 255, 255, 40));
}

void CameraPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    prompt_->setGeometry(rect());
}

void CameraPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag keeps addWatcher() and removeWatcher() balanced if show or hide events repeat.
    if (!watching_) {
        watching_ = true;
        tap_.addWatcher();
    }
    timer_->start(33);
}

void CameraPreview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_->stop();
    if (watching_) {
        watching_ = false;
        tap_.removeWatcher();
    }
}

void CameraPreview::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) return;
    droppingURL_ = true;
    // Accepting is what makes Qt send the later leave or drop event, and either one clears
    // droppingURL_.
    event->acceptProposedAction();
    update();
}

void CameraPreview::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    droppingURL_ = false;
    update();
}

void CameraPreview::dropEvent(QDropEvent* event)
{
    droppingURL_ = false;
    update();
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    event->acceptProposedAction();
    // Only the first item counts.
    const QUrl url = urls.first();
    if (!url.isLocalFile()) return;
    switch (dropKind(url)) {
    case DropKind::lut:
        if (drops_.loadLUT) drops_.loadLUT(url);
        break;
    case DropKind::movie:
        if (drops_.playMovie) drops_.playMovie(url);
        break;
    case DropKind::image:
        if (drops_.showImage) drops_.showImage(url);
        break;
    case DropKind::none:
        break;
    }
}

} // namespace vantle
