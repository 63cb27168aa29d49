#include "app/editor/cards/PlaybackSlider.h"

#include "app/editor/cards/VideoPauseTicks.h"
#include "app/model/MediaItem.h"
#include "app/sources/MovieFramePublisher.h"

#include <QSlider>
#include <QStackedLayout>

namespace vantle {

PlaybackSlider::PlaybackSlider(std::shared_ptr<MediaItem> mediaItem, std::shared_ptr<MovieFramePublisher> vendor,
                               QWidget* parent)
    : QWidget(parent), mediaItem_(std::move(mediaItem)), vendor_(std::move(vendor))
{
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, steps);
    slider_->setMinimumHeight(int(tickHeight));
    stack->addWidget(slider_);
    connect(slider_, &QSlider::valueChanged, this, &PlaybackSlider::write);
    connect(slider_, &QSlider::sliderReleased, this, &PlaybackSlider::editingEnded);
    connect(vendor_.get(), &ObservableObject::changed, this, &PlaybackSlider::showPosition);
    mediaItem_->videoMetadata.sink(this, [this](const std::shared_ptr<VideoMetadata>&) {
        QMetaObject::invokeMethod(this, &PlaybackSlider::rebuildTicks, Qt::QueuedConnection);
    });
    rebuildTicks();
    showPosition();
}

void PlaybackSlider::rebuildTicks()
{
    delete ticks_;
    ticks_ = nullptr;
    if (const auto& metadata = mediaItem_->videoMetadata.get()) {
        ticks_ = new VideoPauseTicks(metadata, vendor_, tickHeight, this);
        auto* stack = static_cast<QStackedLayout*>(layout());
        stack->insertWidget(0, ticks_);   // behind the slider
        stack->setCurrentWidget(slider_);
        ticks_->show();
        ticks_->lower();
    }
}

void PlaybackSlider::showPosition()
{
    if (slider_->isSliderDown()) return;   // the user's drag is what shows
    showing_ = true;
    slider_->setValue(qRound(vendor_->normalisedTime.get() * steps));
    showing_ = false;
}

void PlaybackSlider::write(int value)
{
    if (showing_) return;
    // The first write of a drag remembers how the movie was before it.
    if (!wasPaused_) wasPaused_ = vendor_->paused.get();
    const bool dragging = slider_->isSliderDown();
    vendor_->seek(double(value) / steps, [self = QPointer<PlaybackSlider>(this), dragging] {
        // A step from the keyboard or a click on the groove is an edit of its own: it ends
        // as soon as the movie is there.
        if (self && !dragging && !self->slider_->isSliderDown()) self->editingEnded();
    });
}

void PlaybackSlider::editingEnded()
{
    if (wasPaused_) vendor_->paused.set(*wasPaused_);
    wasPaused_.reset();
}

} // namespace vantle
