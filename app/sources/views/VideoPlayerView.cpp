#include "app/sources/views/VideoPlayerView.h"

#include "app/sources/views/TrimmingBar.h"
#include "app/model/MediaItem.h"
#include "app/shell/SystemSymbol.h"
#include "platform/media/MoviePlayer.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vantle {

namespace {

constexpr int kFrameInterval = 33;           // ms between repaints while playing
constexpr int kTimescale = 600;              // of the trim times written back
constexpr double kSliderStepsPerSecond = 100.0;
constexpr double kEndMargin = 0.001;              // s before the end that still shows

} // namespace

VideoPlayerView::VideoPlayerView(std::shared_ptr<MoviePlayer> player, Binding<bool> trimming,
                                 Binding<std::optional<TrimResult>> trimResult, QWidget* parent)
    : QWidget(parent), player_(std::move(player)), trimming_(std::move(trimming)), trimResult_(std::move(trimResult)),
      controls_(new QWidget(this)), play_(new QToolButton(controls_)), position_(new QSlider(Qt::Horizontal, controls_))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);   // the picture is painted above the controls
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(play_);
    row->addWidget(position_, 1);
    column->addWidget(controls_);
    showPlayState(false);

    connect(play_, &QToolButton::clicked, this, [this] { isPlaying() ? pause() : play(); });
    connect(position_, &QSlider::sliderPressed, this, [this] { scrubbing_ = true; });
    connect(position_, &QSlider::sliderReleased, this, [this] { scrubbing_ = false; });
    connect(position_, &QSlider::sliderMoved, this, [this](int value) { seek(value / kSliderStepsPerSecond); });
    frames_.setInterval(kFrameInterval);
    connect(&frames_, &QTimer::timeout, this, &VideoPlayerView::tick);
    setReversePlaybackEndTime(0);
    refresh();
}

VideoPlayerView::~VideoPlayerView() = default;

double VideoPlayerView::duration() const
{
    return player_->info().duration.value_or(0.0);
}

void VideoPlayerView::setReversePlaybackEndTime(double seconds)
{
    reverseEnd_ = std::max(0.0, seconds);
    position_->setRange(int(std::lround(reverseEnd_ * kSliderStepsPerSecond)),
                        int(std::lround(forwardEnd_.value_or(duration()) * kSliderStepsPerSecond)));
}

void VideoPlayerView::setForwardPlaybackEndTime(std::optional<double> seconds)
{
    forwardEnd_ = seconds;
    player_->setForwardEndTime(seconds);
    setReversePlaybackEndTime(reverseEnd_);
}

void VideoPlayerView::setPlaybackEndTimes(const MediaItem& item)
{
    const auto& end = item.endTime.get();
    setForwardPlaybackEndTime(end ? std::optional(end->seconds()) : std::nullopt);
    setReversePlaybackEndTime(item.startTime.get().seconds());
}

void VideoPlayerView::seek(double seconds)
{
    QPointer<VideoPlayerView> self = this;
    // The player finishes its seek on its own thread, where the view may be going away:
    // the answer goes through the application object and looks at the view only on the
    // main thread.
    player_->seek(seconds, [self] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
            if (!self) return;
            self->tick();
            emit self->seeked();
        }, Qt::QueuedConnection);
    });
}

void VideoPlayerView::setOpacity(qreal opacity)
{
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    update();
}

void VideoPlayerView::play()
{
    // From the end (or from before the kept stretch) playback starts over at its start.
    const double now = currentTime();
    if (player_->reachedEnd() || now < reverseEnd_) {
        QPointer<VideoPlayerView> self = this;
        player_->seek(reverseEnd_, [self] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
                if (self) self->play();
            }, Qt::QueuedConnection);
        });
        return;
    }
    player_->play(1.0);
    frames_.start();
    showPlayState(true);
}

void VideoPlayerView::pause()
{
    player_->pause();
    frames_.stop();
    showPlayState(false);
    tick();
}

// The player's clock halts at the end but keeps counting as running; the view stops there.
bool VideoPlayerView::isPlaying() const { return player_->isPlaying() && !player_->reachedEnd(); }

double VideoPlayerView::currentTime() const { return player_->currentTime(); }

QImage VideoPlayerView::currentFrame() const
{
    // Halted at the kept stretch's end, the picture is the stretch's last one, not the
    // first picture after it.
    double now = player_->currentTime();
    if (forwardEnd_ && now >= *forwardEnd_) now = *forwardEnd_ - kEndMargin;
    const auto frame = player_->frameAt(now);
    return frame ? frame->toImage() : QImage();
}

void VideoPlayerView::tick()
{
    if (!scrubbing_) {
        const QSignalBlocker quiet(position_);
        position_->setValue(int(std::lround(currentTime() * kSliderStepsPerSecond)));
    }
    if (frames_.isActive() && !isPlaying()) pause();
    update();
}

void VideoPlayerView::showPlayState(bool playing)
{
    const QIcon icon = SystemSymbol::icon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    play_->setIcon(icon);
    // Where the icon theme has no such symbol the button still says what it does.
    const QString fallback = playing ? QStringLiteral("\u275A\u275A") : QStringLiteral("\u25B6");
    play_->setText(icon.isNull() ? fallback : QString());
    play_->setToolButtonStyle(play_->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    play_->setToolTip(playing ? tr("Pause") : tr("Play"));
}

bool VideoPlayerView::isTrimming() const { return bar_ != nullptr && !bar_->isHidden(); }

void VideoPlayerView::refresh()
{
    const bool trimming = trimming_.get();
    if (trimming && !isTrimming()) {
        if (isPlaying()) pause();
        if (!bar_) {
            bar_ = new TrimmingBar(this);
            layout()->addWidget(bar_);
            connect(bar_, &TrimmingBar::confirmed, this, [this](double start, double end) {
                endTrimming(TrimResult{MediaTime::fromSeconds(start, kTimescale), MediaTime::fromSeconds(end, kTimescale)});
            });
            connect(bar_, &TrimmingBar::cancelled, this, [this] { endTrimming(std::nullopt); });
        }
        // The handles open where the kept stretch is; without one, on what the view plays.
        const std::optional<TrimResult> kept = trimResult_.get();
        bar_->begin(duration(), kept ? kept->start.seconds() : reverseEnd_,
                    kept ? kept->end.seconds() : forwardEnd_.value_or(duration()));
        bar_->show();
        controls_->hide();
    } else if (!trimming && isTrimming()) {
        bar_->hide();
        controls_->setVisible(!controlsHidden_);
    }
}

void VideoPlayerView::endTrimming(std::optional<TrimResult> result)
{
    if (result) {
        // The player keeps the confirmed stretch, as the item now does.
        setForwardPlaybackEndTime(result->end.seconds());
        setReversePlaybackEndTime(result->start.seconds());
        seek(result->start.seconds());
        trimResult_.set(result);
    }
    trimming_.set(false);
    refresh();
}

QSize VideoPlayerView::sizeHint() const
{
    const QSize picture = player_->info().hasVideo ? QSize(480, 270) : QSize(480, 0);
    return picture + QSize(0, controlsHidden_ ? 0 : controls_->sizeHint().height());
}

void VideoPlayerView::setControlsHidden(bool hidden)
{
    controlsHidden_ = hidden;
    if (!isTrimming()) controls_->setVisible(!hidden);
    updateGeometry();
    update();
}

int VideoPlayerView::controlsHeight() const { return controlsHidden_ ? 0 : controls_->height(); }

void VideoPlayerView::paintEvent(QPaintEvent*)
{
    const QImage frame = currentFrame();
    if (frame.isNull()) return;
    const int below = isTrimming() ? bar_->height() : controlsHeight();
    const QRectF box(0, 0, width(), std::max(0, height() - below));
    const QSizeF placed = QSizeF(frame.size()).scaled(box.size(), Qt::KeepAspectRatio);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity_);
    painter.drawImage(QRectF(box.center() - QPointF(placed.width() / 2, placed.height() / 2), placed), frame);
}

} // namespace vantle
