/*
 * Runs one capture stream for a name while the widget is shown. Showing loads the stream, hiding
 * stops it, and a new name queues a reload that stops the old stream before making the next.
 * showStream() then brings the player and busy bar in line with stream_ and changing_, so it
 * follows each change of the stream.
 */
#include "app/editor/cards/CaptureNamePreview.h"

#include "app/sources/ScreenCapture.h"
#include "app/sources/WindowStream.h"
#include "app/sources/views/SampleBufferPlayer.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTimer>

namespace vantle {

CaptureNamePreview::CaptureNamePreview(QString name, VideoSourcesState* cameras, ScreenCapture& screenCapture,
                                       QWidget* parent)
    : QWidget(parent), name_(std::move(name)), cameras_(cameras), screenCapture_(screenCapture)
{
    auto* stack = new QStackedLayout(this);
    // StackAll keeps every layer visible at once, which lets the busy bar lie over the picture.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    busy_ = new QProgressBar(this);
    busy_->setRange(0, 0);   // indeterminate
    busy_->setTextVisible(false);
    busy_->setMaximumWidth(120);
    auto* centre = new QWidget(this);
    auto* centring = new QHBoxLayout(centre);
    centring->addWidget(busy_, 0, Qt::AlignCenter);
    centre->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(centre);
    busy_->hide();
}

CaptureNamePreview::~CaptureNamePreview() { stop(); }

void CaptureNamePreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    load(name_);
}

void CaptureNamePreview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Spontaneous events come from the window system, not from a hide() in the program.
    if (event->spontaneous()) return;   // minimised windows keep their stream
    stop();
    loaded_ = false;
}

void CaptureNamePreview::setName(const QString& name)
{
    if (name == name_) return;
    name_ = name;
    if (!loaded_) return;   // not on screen: the next showing loads the new name
    changing_ = true;
    busy_->setVisible(stream_ != nullptr);
    // One reload at a time, for the newest name: quick changes collapse into one.
    if (reloadQueued_) return;
    // Going from A to B to C within one turn of the event loop queues a single reload, which reads
    // name_ when it runs and loads C.
    reloadQueued_ = true;
    QTimer::singleShot(0, this, &CaptureNamePreview::reload);
}

void CaptureNamePreview::reload()
{
    reloadQueued_ = false;
    stop();
    load(name_);
}

void CaptureNamePreview::load(const QString& name)
{
    // Silent: the preview's stream sends nothing to the audio mixer.
    stream_ = screenCapture_.makeStream(name, false);
    changing_ = false;
    showStream();
}

void CaptureNamePreview::stop()
{
    // stream() hands out the shared pointer, so another holder could keep the stream alive; it is
    // stopped explicitly before being released.
    if (stream_) stream_->stop();
    stream_.reset();
    showStream();
}

void CaptureNamePreview::showStream()
{
    busy_->setVisible(changing_ && stream_);
    if (!stream_) {
        delete player_;
        player_ = nullptr;
        return;
    }
    if (!player_) {
        player_ = new SampleBufferPlayer(stream_, this);
        auto* stack = static_cast<QStackedLayout*>(layout());
        stack->insertWidget(0, player_);
        // A child created after its parent is on screen starts hidden, and lower() keeps it
        // beneath the busy bar.
        player_->show();
        player_->lower();
    } else {
        player_->setSampleBufferSource(stream_);
    }
}

} // namespace vantle
