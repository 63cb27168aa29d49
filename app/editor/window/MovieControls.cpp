/*
 * Swaps the transport controls in and out as the movie host's current publisher changes. The
 * constructor subscribes to the host and then passes the publisher already current to show(),
 * which is the one place that builds or deletes the controls. The shown publisher and its controls
 * change together there, so a repeated publisher costs nothing.
 */
#include "app/editor/window/MovieControls.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/sources/MoviePlaybackHostImpl.h"
#include "app/sources/views/MovieFramePublisherControls.h"

#include <QHBoxLayout>
#include <QSlider>

namespace vantle {

// The cast gives null when no host is installed or the installed one is of another type; the row
// then stays hidden and subscribes to nothing.
MovieControls::MovieControls(QWidget* parent)
    : MovieControls(dynamic_cast<MoviePlaybackHostImpl*>(MoviePlaybackHost::installed()), parent)
{
}

MovieControls::MovieControls(MoviePlaybackHostImpl* moviePlaybackHost, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setVisible(false);
    if (!moviePlaybackHost) return;
    // The sink hands over the publisher before the host stores it.
    moviePlaybackHost->currentMovieFramePublisher.sink(
        this, [this](const std::shared_ptr<MovieFramePublisher>& publisher) { show(publisher); });
    show(moviePlaybackHost->currentMovieFramePublisher.get());
}

void MovieControls::show(const std::shared_ptr<MovieFramePublisher>& publisher)
{
    // Without this return, a publisher announced twice would rebuild the controls and drop a drag
    // in progress on the slider.
    if (publisher == shown_ && (controls_ != nullptr) == (publisher != nullptr)) return;
    shown_ = publisher;
    // Deleting the widget also takes it out of the row's layout, and its child slider goes with
    // it.
    delete controls_;
    controls_ = nullptr;
    if (publisher) {
        controls_ = new MovieFramePublisherControls(publisher, &MovieFramePublisherControls::abbreviatedDuration,
                                                    &MovieFramePublisherControls::positionalTime, this);
        layout()->addWidget(controls_);
        // Card editing's slider (with the pause marks) takes the plain scrubber's place.
        if (const auto& makeSlider = CardEditorViewMakers::installed().playbackSlider)
            if (auto* row = qobject_cast<QBoxLayout*>(controls_->layout())) {
                QSlider* plain = controls_->scrubber();
                // The new slider takes the plain one's index and pushes it one place on; once
                // hidden, the plain one takes no room.
                row->insertWidget(row->indexOf(plain), makeSlider(publisher, controls_));
                plain->hide();
            }
    }
    // A hidden row takes no room, so the rows below close up.
    setVisible(publisher != nullptr);
}

} // namespace vantle
