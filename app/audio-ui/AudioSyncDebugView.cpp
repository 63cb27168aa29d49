/*
 * Stacks the two buttons and keeps a timeline view above them in step with the audio state. A
 * capture click only calls the state; the view appears when a change signal brings refresh a
 * timeline.
 */
#include "app/audio-ui/AudioSyncDebugView.h"

#include "app/audio-ui/AudioDebugTimelineView.h"
#include "app/audio/AudioDebugTimeline.h"
#include "app/audio/AudioState.h"

#include <QBoxLayout>
#include <QPushButton>

namespace vantle {

AudioSyncDebugView::AudioSyncDebugView(AudioState& audioState, QWidget* parent)
    : QWidget(parent), audioState_(audioState)
{
    setObjectName(QStringLiteral("AudioSyncDebugView"));
    auto* column = new QVBoxLayout(this);
    capture_ = new QPushButton(QStringLiteral("Capture Audio Debug Info"), this);
    reset_ = new QPushButton(QStringLiteral("Reset Audio"), this);
    column->addWidget(capture_, 0, Qt::AlignLeft);
    column->addWidget(reset_, 0, Qt::AlignLeft);
    column->addStretch(1);
    connect(capture_, &QPushButton::clicked, this, [this] { audioState_.captureAudioDebugInfo(); });
    // The reset has no action of its own yet.
    connect(&audioState_, &ObservableObject::changed, this, &AudioSyncDebugView::refresh);
    refresh();
}

// The signal does not say what changed, so a view already showing this timeline is kept. A
// different timeline gets a new view, and a null one only removes the old.
void AudioSyncDebugView::refresh()
{
    const std::shared_ptr<AudioDebugTimeline>& timeline = audioState_.audioDebugTimeline.get();
    if (timelineView_ && timelineView_->timeline() == timeline) return;
    delete timelineView_;
    timelineView_ = nullptr;
    if (!timeline) return;
    timelineView_ = new AudioDebugTimelineView(timeline, this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, timelineView_, 1);
}

} // namespace vantle
