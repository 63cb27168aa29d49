// The playback row of the movie playing as a source, in the editor window's toolbar: the
// movie's transport controls while a movie publisher is current, nothing at all (and no
// space taken) while none is. It follows the host's current publisher and keeps no state.
#pragma once

#include <QWidget>

#include <memory>

namespace vantle {

class MovieFramePublisher;
class MovieFramePublisherControls;
class MoviePlaybackHostImpl;

class MovieControls : public QWidget {
    Q_OBJECT
public:
    // Over the shared movie host; shows nothing while no movie host is installed.
    explicit MovieControls(QWidget* parent = nullptr);
    MovieControls(MoviePlaybackHostImpl* moviePlaybackHost, QWidget* parent = nullptr);

    // The controls of the current publisher; null while there is none.
    MovieFramePublisherControls* controls() const { return controls_; }

private:
    void show(const std::shared_ptr<MovieFramePublisher>& publisher);

    std::shared_ptr<MovieFramePublisher> shown_;
    MovieFramePublisherControls* controls_ = nullptr;
};

} // namespace vantle
