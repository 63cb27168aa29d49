#include "app/audio/views/MusicAccessoryView.h"

#include "app/audio/MusicActor.h"
#include "app/audio/views/StopProgressLabel.h"

#include <QHBoxLayout>

namespace vantle {

MusicAccessoryView::MusicAccessoryView(std::shared_ptr<AudioRouter> router, MusicActor& actor, double progress,
                                       QWidget* parent)
    : QToolButton(parent), router_(std::move(router)), actor_(actor), label_(new StopProgressLabel(progress, this))
{
    setAutoRaise(true);
    setToolTip(tr("Stop Music"));
    setAccessibleName(tr("Stop Music"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(label_);
    setMinimumSize(label_->sizeHint() + QSize(2, 2));

    connect(this, &QToolButton::clicked, this, [this] { actor_.stop(stopFadeTime, {}); });
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &MusicAccessoryView::refreshProgress);
    timer_.start();
}

double MusicAccessoryView::progress() const { return label_->progress(); }

void MusicAccessoryView::refreshProgress()
{
    if (const auto played = actor_.playedFraction()) label_->setProgress(*played);
}

} // namespace vantle
