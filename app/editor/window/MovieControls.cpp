#include "app/editor/window/MovieControls.h"

#include "app/sources/MoviePlaybackHostImpl.h"
#include "app/sources/views/MovieFramePublisherControls.h"

#include <QHBoxLayout>

namespace vantle {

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
    if (publisher == shown_ && (controls_ != nullptr) == (publisher != nullptr)) return;
    shown_ = publisher;
    delete controls_;
    controls_ = nullptr;
    if (publisher) {
        controls_ = new MovieFramePublisherControls(publisher, &MovieFramePublisherControls::abbreviatedDuration,
                                                    &MovieFramePublisherControls::positionalTime, this);
        layout()->addWidget(controls_);
    }
    // A hidden row takes no room, so the rows below close up.
    setVisible(publisher != nullptr);
}

} // namespace vantle
