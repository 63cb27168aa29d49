/*
 * Leads the user through marking a clap in a recorded movie, first in the sound and then in the
 * picture, and stores the resulting delay. Changes of the calculator or of its delta() run
 * refresh(), which builds the media widgets once their data exists and derives the row's texts and
 * buttons from the two marks. The reset button therefore only clears the marks, and save() ends
 * the calibration on a later main-queue turn.
 */
#include "app/audio-ui/WaveformClicker.h"

#include "app/audio-ui/AudioDelayPanel.h"
#include "app/audio-ui/FrameVisualisation.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/sources/views/VideoPlayerView.h"
#include "app/shell/FileReveal.h"
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "app/shell/SystemSymbol.h"
#include "platform/dispatch/MainQueue.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vantle {

WaveformClicker::WaveformClicker(std::shared_ptr<DelayCalculator> delayCalculator, QWidget* parent)
    : QWidget(parent), delayCalculator_(std::move(delayCalculator)), media_(new QWidget(this)), reset_(new QToolButton(this)),
      prompt_(new QLabel(this)), result_(new QLabel(this)), save_(new QPushButton(this))
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(media_, 1);
    auto* mediaColumn = new QVBoxLayout(media_);
    mediaColumn->setContentsMargins(0, 0, 0, 0);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    reset_->setIcon(SystemSymbol::icon(QStringLiteral("xmark")));
    if (reset_->icon().isNull()) reset_->setText(QStringLiteral("\u2715"));
    reset_->setAccessibleName(tr("Reset"));
    row->addWidget(reset_);
    row->addWidget(prompt_);
    row->addWidget(result_);
    save_->setDefault(true);
    row->addWidget(save_);
    row->addStretch(1);
    column->addLayout(row);

    connect(reset_, &QToolButton::clicked, this, [this] {
        delayCalculator_->delta()->audio = std::nullopt;
        delayCalculator_->delta()->video = std::nullopt;
    });
    connect(save_, &QPushButton::clicked, this, &WaveformClicker::save);
    connect(delayCalculator_.get(), &ObservableObject::changed, this, &WaveformClicker::refresh);
    connect(delayCalculator_->delta().get(), &ObservableObject::changed, this, &WaveformClicker::refresh);
    refresh();
}

void WaveformClicker::buildMedia()
{
    // The player may not exist yet at construction, so refresh() calls this each time; the null
    // checks let each part be built once.
    if (!playerView_ && delayCalculator_->player()) {
        // The bindings are fixed: their getters report false and no trim, and their setters drop
        // whatever the view writes.
        playerView_ = new VideoPlayerView(
            delayCalculator_->player(), Binding<bool>([] { return false; }, [](bool) {}),
            Binding<std::optional<VideoPlayerView::TrimResult>>([] { return std::optional<VideoPlayerView::TrimResult>(); },
                                                               [](std::optional<VideoPlayerView::TrimResult>) {}),
            media_);
        playerView_->setControlsHidden(true);
        playerView_->setMinimumSize(320, 180);
        media_->layout()->addWidget(playerView_);
        // Clicks on the movie land here and do nothing: the movie is only moved by the strip.
        shield_ = new QPushButton(playerView_);
        shield_->setFlat(true);
        shield_->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255, 255, 255, 1); border: none; }"));
        shield_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(shield_, &QWidget::customContextMenuRequested, this, &WaveformClicker::showMovieMenu);
        // The shield is not put into a layout, so the filter copies the view's size to it on each
        // resize; the setGeometry() below covers the size it has now.
        playerView_->installEventFilter(this);
        shield_->setGeometry(playerView_->rect());
        playerView_->seek(0);
    }
    // The strip waits for the view as well as the frames, because its callback seeks that view
    // through a captured pointer.
    if (playerView_ && !strip_ && delayCalculator_->frames.get()) {
        VideoPlayerView* view = playerView_;
        strip_ = new FrameVisualisation(delayCalculator_, [view](double seconds, bool) { view->seek(seconds); }, media_);
        media_->layout()->addWidget(strip_);
    }
}

void WaveformClicker::refresh()
{
    buildMedia();
    const auto& delta = *delayCalculator_->delta();
    const bool audio = delta.audio.get().has_value();
    reset_->setVisible(audio);
    // Audio comes first: without it the audio prompt shows even if a video mark is set. With both
    // marks the text is empty and the label hides.
    const QString prompt = !audio ? tr(audioPrompt) : !delta.video.get() ? tr(videoPrompt) : QString();
    prompt_->setText(prompt);
    prompt_->setVisible(!prompt.isEmpty());
    const auto measured = delta.delayMilliseconds();
    result_->setVisible(measured.has_value());
    save_->setVisible(measured.has_value());
    if (measured) {
        // The measured value is added to the delay already in effect. With 40 measured and 25 set,
        // the label says 40ms and the button offers 65ms.
        const int total = *measured + AudioDelayPanel::delayInMilliseconds(delayCalculator_->audioSourceSelection());
        result_->setText(tr("Your video is delayed by ") + QString::number(*measured) + QStringLiteral("ms"));
        save_->setText(tr("Save Delay (") + QString::number(total) + QStringLiteral("ms)"));
    }
    if (strip_) strip_->update();
    // The row's texts and buttons came and went: lay it out again now, not at some later turn.
    layout()->invalidate();
    layout()->activate();
}

void WaveformClicker::save()
{
    const auto measured = delayCalculator_->delta()->delayMilliseconds();
    // save() is public and can be called without the button, so it checks for a measurement
    // itself.
    if (!measured) return;
    const AudioSourceSelection& source = delayCalculator_->audioSourceSelection();
    const int total = *measured + AudioDelayPanel::delayInMilliseconds(source);
    // Only a device selection with a device present stores the total; for other sources the
    // calibration still ends below.
    if (source.kind() == AudioSourceSelection::Kind::device && source.device()) source.device()->setDelay(total);
    // Ending the calibration removes this panel: not from inside its own button's click.
    const std::weak_ptr<DelayCalculator> ended = delayCalculator_;
    // The task holds no reference to this panel and only a weak one to the calculator. If another
    // calibration has started by then, the pointers differ and it is left running.
    MainQueue::async([ended] {
        AppState& state = AppState::shared();
        if (state.delayCalculator.get() && state.delayCalculator.get() == ended.lock()) state.delayCalculator = nullptr;
    });
}

void WaveformClicker::showMovieMenu(const QPoint& at)
{
    QMenu menu(this);
    const QString movie = delayCalculator_->url();
    menu.addAction(tr(showInFileManagerText), this, [movie] { FileReveal::reveal(QUrl::fromLocalFile(movie)); });
    menu.exec(shield_->mapToGlobal(at));
}

bool WaveformClicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == playerView_ && event->type() == QEvent::Resize && shield_) shield_->setGeometry(playerView_->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace vantle
