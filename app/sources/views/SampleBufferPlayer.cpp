/*
 * Connects a sample source to a display view by registering a request that the view's timer calls.
 * Each call runs feed(), which pulls the latest sample and enqueues it, so the view sets the pace
 * and the source is only read.
 */
#include "app/sources/views/SampleBufferPlayer.h"

#include "app/shell/SampleBufferSource.h"
#include "app/sources/views/SampleBufferDisplayView.h"
#include "platform/capture/ScreenSample.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vantle {

SampleBufferPlayer::SampleBufferPlayer(std::shared_ptr<SampleBufferSource> source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), view_(new SampleBufferDisplayView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    requestFeeding();
}

// The view is a child widget, deleted after this body has run, so it can still be called here.
SampleBufferPlayer::~SampleBufferPlayer() { view_->stopRequestingMediaData(); }

void SampleBufferPlayer::setSampleBufferSource(std::shared_ptr<SampleBufferSource> source)
{
    // Needed even before a new request replaces the old: with a null source nothing is registered,
    // and the old source would go on feeding.
    view_->stopRequestingMediaData();
    source_ = std::move(source);
    requestFeeding();
}

void SampleBufferPlayer::requestFeeding()
{
    if (!source_) return;
    // The request holds this source, not the player's field, so a later source never
    // reaches a request made for an earlier one.
    view_->requestMediaDataWhenReady([view = QPointer<SampleBufferDisplayView>(view_), source = source_] {
        if (view) feed(*view, *source);
    });
}

void SampleBufferPlayer::feed(SampleBufferDisplayView& view, const SampleBufferSource& source)
{
    // Asked first, so that no sample is fetched while the last one still waits to be drawn.
    if (!view.isReadyForMoreMediaData()) return;
    auto sample = source.latestSampleBuffer();
    if (!sample) return;
    view.enqueue(std::move(sample));
}

} // namespace vantle
