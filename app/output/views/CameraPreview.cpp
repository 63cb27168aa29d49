/*
 * Composes the program tile and decides what is shown in and over it. Almost everything passes
 * through refresh(): the timer, feed changes and the debug setting lead there, and it picks the
 * page, places the layers and chooses the picture. The virtual camera's picture comes straight
 * from the frame tap, while a streamed window's frame is read on the render queue and handed back
 * to the main queue; both end in showPicture(), which asks the tile to repaint. Dropped files take
 * their own path from dropEvent() through handleDroppedFile() to the handlers.
 */
#include "app/output/views/CameraPreview.h"

#include "app/output/CameraExtensionInstaller.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/ProgramFrameTap.h"
#include "app/output/views/BigInstallButton.h"
#include "app/output/views/CameraHUDOverlay.h"
#include "app/output/views/DelayCalculatorHarness.h"
#include "app/render/RenderQueue.h"
#include "app/render/SlideRenderService.h"
#include "app/shell/MoviePlaybackHost.h"
#include "app/shell/Settings.h"
#include "app/shell/SlideService.h"
#include "app/shell/VideoSourcesService.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/ScreenMagnificationGestureHandler.h"
#include "platform/core/Defaults.h"
#include "platform/dispatch/MainQueue.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>

namespace vantle {

namespace {

constexpr int kDashboardWidth = 220;
constexpr int kDebugDashboardWidth = 230;

// Created on first use. Each preview copies the makers in its constructor, which is why a later
// setViews() does not reach previews that already exist.
CameraPreview::Views& sharedViews()
{
    static CameraPreview::Views views;
    return views;
}

std::function<bool()>& sharedProbe()
{
    static std::function<bool()> probe;
    return probe;
}

} // namespace

// The handlers capture nothing and look the shared services up when a file is dropped, so making a
// preview does not touch them.
CameraPreview::DropHandlers CameraPreview::standardDropHandlers()
{
    CameraPreview::DropHandlers drops;
    drops.loadLUT = [](const QUrl& url) {
        VideoSourcesService::shared().loadCubeLUT(url, VideoSourcesState::shared().mainCamera.get());
    };
    drops.playMovie = [](const QUrl& url) { MoviePlaybackHost::shared().playMovie(url, {}); };
    drops.showImage = [](const QUrl& url) {
        SlideService& slides = SlideService::shared();
        // Only the slide renderer makes slides; its stand-in has none to show.
        if (auto* renderer = dynamic_cast<SlideRenderService*>(&slides))
            slides.present(renderer->makeEphemeralSlide(std::nullopt, url), nullptr, true);
    };
    return drops;
}

void CameraPreview::handleDroppedFile(const QUrl& url, const DropHandlers& handlers)
{
    // dropKind() looks at the path alone and would call a web address ending in .png an image, so
    // remote URLs are turned away first.
    if (!url.isLocalFile()) return;
    switch (dropKind(url)) {
    case DropKind::lut:
        if (handlers.loadLUT) handlers.loadLUT(url);
        break;
    case DropKind::movie:
        if (handlers.playMovie) handlers.playMovie(url);
        break;
    case DropKind::image:
        if (handlers.showImage) handlers.showImage(url);
        break;
    case DropKind::none:
        break;
    }
}

void CameraPreview::setViews(Views views) { sharedViews() = std::move(views); }

void CameraPreview::setVirtualCameraProbe(std::function<bool()> present) { sharedProbe() = std::move(present); }

CameraPreview::DropKind CameraPreview::dropKind(const QUrl& url)
{
    // The suffix is what follows the last dot: "look.v2.CUBE" gives "cube", a lookup table, while
    // a name without a dot gives an empty suffix and ends as none.
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (extension == QLatin1String("cube")) return DropKind::lut;
    if (movieExtensions().contains(extension)) return DropKind::movie;
    if (imageExtensions().contains(extension)) return DropKind::image;
    return DropKind::none;
}

const QStringList& CameraPreview::movieExtensions()
{
    // Entries must be lower case, because dropKind() compares them exactly with a lower-cased
    // suffix.
    static const QStringList movies{"mov", "mp4", "m4v", "webm"};
    return movies;
}

const QStringList& CameraPreview::imageExtensions()
{
    static const QStringList images{"png", "jpg", "jpeg", "tiff", "webp", "heic"};
    return images;
}

CameraPreview::CameraPreview(bool inTeleprompterWindow, QWidget* parent)
    : CameraPreview(inTeleprompterWindow, ProgramFeedState::shared(), CameraExtensionInstaller::shared(),
                    ProgramFrameTap::shared(), parent)
{
}

// The initialisers run in the order of the declarations in the class, so normalPage_ must stay
// declared before tile_, which takes it as parent.
CameraPreview::CameraPreview(bool inTeleprompterWindow, ProgramFeedState& programFeedState,
                             CameraExtensionInstaller& installer, ProgramFrameTap& tap, QWidget* parent)
    : QWidget(parent),
      inTeleprompterWindow_(inTeleprompterWindow),
      programFeedState_(programFeedState),
      tap_(tap),
      views_(sharedViews()),
      pages_(new QStackedLayout(this)),
      normalPage_(new QWidget(this)),
      tile_(new QWidget(normalPage_)),
      timer_(new QTimer(this)),
      present_(sharedProbe()),
      drops_(standardDropHandlers())
{
    setObjectName(QStringLiteral("CameraPreview"));
    setAcceptDrops(true);

    auto* row = new QHBoxLayout(normalPage_);
    row->setContentsMargins(0, 0, 0, 0);
    tile_->setObjectName(QStringLiteral("CameraPreviewTile"));
    // Qt does not erase the tile before painting, so paintTile() has to cover all of it, which its
    // black fill does.
    tile_->setAttribute(Qt::WA_OpaquePaintEvent);
    tile_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tile_->installEventFilter(this);
    row->addWidget(tile_, 1);
    if (!inTeleprompterWindow_ && views_.dashboard) {
        dashboardScroll_ = new QScrollArea(normalPage_);
        // The bar is shown at all times because the fixed width below reserves room for it.
        dashboardScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        dashboardScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        dashboardScroll_->setFrameShape(QFrame::NoFrame);
        dashboardScroll_->setWidgetResizable(true);
        // Made without a parent, as setWidget() below takes ownership.
        dashboard_ = views_.dashboard(nullptr);
        dashboard_->setFixedWidth(kDashboardWidth);
        dashboardScroll_->setWidget(dashboard_);
        const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
        dashboardScroll_->setContentsMargins(padding, padding, padding, padding);
        // With a bar 14 wide and a padding of 9 this gives 220 + 14 + 18 = 252, so the controls
        // keep their full 220.
        dashboardScroll_->setFixedWidth(kDashboardWidth + dashboardScroll_->verticalScrollBar()->sizeHint().width() +
                                        2 * padding);
        row->addWidget(dashboardScroll_);
    }
    pages_->addWidget(normalPage_);

    // Back to front, as the tile lays them.
    magnifier_ = new ScreenMagnificationGestureHandler(tile_);
    prompt_ = new BigInstallButton(installer, tile_);
    prompt_->hide();
    if (views_.warnings) {
        warnings_ = views_.warnings(tile_);
        // The warnings fill the whole tile; taking the pointer would cut off the prompt and the
        // zoom surface beneath them.
        warnings_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    hud_ = new CameraHUDOverlay(inTeleprompterWindow_, Defaults::standard(), tile_);
    harness_ = new DelayCalculatorHarness(tile_);

    connect(timer_, &QTimer::timeout, this, &CameraPreview::refresh);
    connect(&programFeedState_, &ObservableObject::changed, this, &CameraPreview::refresh);
    // Handed the new value before it is stored: look once it is.
    Settings::shared().debugSceneRenderer.sink(this, [this](bool) {
        // The preview may be destroyed before the queued call runs; the guarded pointer is null by
        // then.
        QPointer<CameraPreview> self(this);
        MainQueue::async([self] {
            if (self) self->refresh();
        });
    });
    refresh();
}

CameraPreview::~CameraPreview()
{
    // A preview destroyed while shown gets no hideEvent() of its own, since the base destructor no
    // longer reaches this class. Without this the tap would keep counting a watcher that is gone.
    if (watching_) tap_.removeWatcher();
}

void CameraPreview::setVirtualCameraPresent(std::function<bool()> present)
{
    present_ = std::move(present);
    refresh();
}

// Outside the teleprompter window the feed's active source is ignored. The last return covers a
// kind outside the three cases.
CameraPreview::Content CameraPreview::content() const
{
    if (!inTeleprompterWindow_) return Content::virtualCamera;
    switch (programFeedState_.activeSource->kind) {
    case ProgramFeedSource::Kind::none: return Content::nothing;
    case ProgramFeedSource::Kind::virtualCamera: return Content::virtualCamera;
    case ProgramFeedSource::Kind::windowStream: return Content::windowStream;
    }
    return Content::nothing;
}

// An unset probe counts as an absent camera, so the prompt shows. The probe is asked last, only
// when the other two conditions hold, but then on every timer tick on the main thread, so it has
// to be quick.
bool CameraPreview::showsPrompt() const
{
    return !showsDebugView() && content() == Content::virtualCamera && !(present_ && present_());
}

bool CameraPreview::showsDebugView() const { return Settings::shared().debugSceneRenderer.get(); }

// Runs on the first refresh with the debug setting on; the page is then kept for later switches.
// It gets a dashboard of its own, and does so in the teleprompter window too, where the normal
// page has none.
void CameraPreview::buildDebugPage()
{
    debugPage_ = new QWidget(this);
    auto* row = new QHBoxLayout(debugPage_);
    row->setContentsMargins(0, 0, 0, 0);
    QWidget* view = views_.sceneRendererDebug ? views_.sceneRendererDebug(debugPage_) : new QWidget(debugPage_);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(view, 1);
    if (views_.dashboard) {
        QWidget* controls = views_.dashboard(debugPage_);
        controls->setFixedWidth(kDebugDashboardWidth);
        row->addWidget(controls);
    }
    pages_->addWidget(debugPage_);
}

void CameraPreview::refresh()
{
    if (showsDebugView()) {
        if (!debugPage_) buildDebugPage();
        pages_->setCurrentWidget(debugPage_);
        // With the picture cleared, the serial check further down cannot return early once the
        // debug view ends, so the tap's image is fetched again even if its serial has not moved.
        showPicture(QImage());
        return;
    }
    pages_->setCurrentWidget(normalPage_);

    const Content shown = content();
    // Must come before placeLayers(), which leaves room for the prompt only when it is not hidden.
    prompt_->setVisible(showsPrompt());
    // The zoom surface belongs to the program picture's view.
    magnifier_->setVisible(shown == Content::virtualCamera);
    placeLayers();

    // Forgetting the stream makes a frame still on its way arrive too late to be shown, and makes
    // a return to the same window start from an empty tile.
    if (shown != Content::windowStream) shownStream_.reset();
    // The program picture is composed here whether or not the camera helper runs: the
    // prompt lies over it, never in its place.
    if (shown == Content::nothing) {
        showPicture(QImage());
        return;
    }
    if (shown == Content::windowStream) {
        const auto& stream = programFeedState_.activeSource->stream;
        // A different stream clears the tile at once, so the previous window's picture does not
        // linger until the first new frame. Only a weak reference is held, so the preview does not
        // keep an ended stream alive.
        if (shownStream_.lock() != stream) {
            shownStream_ = stream;
            showPicture(QImage());
        }
        if (stream) fetchWindowFrame(stream);
        return;
    }
    // The serial is read before the image: if a newer frame comes in between, the next tick merely
    // fetches again, whereas the reverse order could record a serial whose image was not taken.
    const std::uint64_t serial = tap_.serial();
    // If the tap stands at 41 for two ticks, the second one returns here without a repaint. While
    // there is no picture it keeps asking, whatever the serial.
    if (serial == serial_ && !picture_.isNull()) return;
    serial_ = serial;
    showPicture(tap_.newestImage());
}

// Clearing an empty tile does nothing, which spares a repaint and a signal on every tick while
// there is nothing to show. Clearing a shown picture does emit pictureChanged().
void CameraPreview::showPicture(QImage picture)
{
    if (picture.isNull() && picture_.isNull()) return;
    picture_ = std::move(picture);
    tile_->update();
    emit pictureChanged();
}

void CameraPreview::fetchWindowFrame(const std::shared_ptr<const ProgramFeedWindow>& stream)
{
    // A window stream's frames are read on the render queue only; one read at a time.
    if (fetching_) return;
    // Set and cleared on the main thread only. The captured stream stays alive until the read is
    // over, and the preview itself is looked at only back on the main queue.
    fetching_ = true;
    QPointer<CameraPreview> self(this);
    renderQueueAsync([self, stream] {
        PixelBufferRef frame = stream->latestPixelBuffer();
        MainQueue::async([self, stream, frame = std::move(frame)] {
            if (!self) return;
            // Cleared before the check below, since returning with it still set would block all
            // later reads. A read without a frame leaves the last picture standing.
            self->fetching_ = false;
            // The feed may have moved on while the frame was on its way.
            if (self->shownStream_.lock() != stream || self->content() != Content::windowStream) return;
            if (frame) self->showPicture(ProgramFrameTap::imageOver(frame));
        });
    });
}

void CameraPreview::placeLayers()
{
    const QRect area = tile_->rect();
    for (QWidget* layer : {static_cast<QWidget*>(magnifier_), warnings_, static_cast<QWidget*>(harness_)})
        if (layer) layer->setGeometry(area);
    // A band along the bottom edge; the caption and "Reset Zoom" stay above it.
    const int band = std::min(prompt_->sizeHint().height(), area.height());
    // QRect::bottom() is the last row inside, hence the + 1: in a tile 300 high with a band of 60,
    // the prompt starts at 299 + 1 - 60 = 240. In a tile lower than the prompt the band shrinks to
    // the tile's height.
    prompt_->setGeometry(area.left(), area.bottom() + 1 - band, area.width(), band);
    // isHidden() tells whether the prompt itself was hidden, so the answer also holds before the
    // window is on screen, when isVisible() would be false.
    hud_->setGeometry(prompt_->isHidden() ? area : area.adjusted(0, 0, 0, -band));
    // Raised from back to front, so the last call ends on top. The magnifier is not raised and
    // stays at the bottom.
    prompt_->raise();
    if (warnings_) warnings_->raise();
    hud_->raise();
    harness_->raise();
}

bool CameraPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tile_) {
        // Returning true keeps the tile from handling the paint event itself. A widget may be
        // painted on only during its own paint event, so paintTile() must be called from here
        // alone.
        if (event->type() == QEvent::Paint) {
            paintTile();
            return true;
        }
        if (event->type() == QEvent::Resize) placeLayers();
    }
    return QWidget::eventFilter(watched, event);
}

void CameraPreview::paintTile()
{
    QPainter painter(tile_);
    painter.fillRect(tile_->rect(), Qt::black);
    if (!picture_.isNull()) {
        // Fits the picture whole and centres it: 1920 x 1080 in a tile of 800 x 600 becomes 800 x
        // 450, drawn 75 below the top with black above and below.
        const QSizeF scaled = QSizeF(picture_.size()).scaled(QSizeF(tile_->size()), Qt::KeepAspectRatio);
        const QRectF target((tile_->width() - scaled.width()) / 2.0, (tile_->height() - scaled.height()) / 2.0,
                            scaled.width(), scaled.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture_, QRectF(picture_.rect()));
    }
    if (droppingURL_) painter.fillRect(tile_->rect(), QColor(255, 255, 255, 40));
}

void CameraPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events can repeat, so the flag pairs each addWatcher() with exactly one
    // removeWatcher(), here, in hideEvent() or in the destructor.
    if (!watching_) {
        watching_ = true;
        tap_.addWatcher();
    }
    // About thirty refreshes a second, and only while shown; a hidden preview still refreshes when
    // the feed or the debug setting changes.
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

// Accepts a drag with URLs of whatever kind; the kind is decided at the drop, so an unsupported
// file also lights the tile up.
void CameraPreview::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls()) return;
    droppingURL_ = true;
    event->acceptProposedAction();
    tile_->update();
}

void CameraPreview::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    droppingURL_ = false;
    tile_->update();
}

void CameraPreview::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight has to be cleared here, even when the
    // drop turns out empty.
    droppingURL_ = false;
    tile_->update();
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    event->acceptProposedAction();
    // Only the first item counts.
    handleDroppedFile(urls.first(), drops_);
}

} // namespace vantle
