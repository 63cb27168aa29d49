// The pause points of a playing movie as thin white marks across the width of its position
// slider, each where the movie will stop. It follows the pause list and the movie's
// duration (counted as one second until it is known). Main thread.
#pragma once

#include <QRectF>
#include <QWidget>

#include <memory>

namespace vantle {

class MovieFramePublisher;
class VideoMetadata;

class VideoPauseTicks : public QWidget {
    Q_OBJECT
public:
    VideoPauseTicks(std::shared_ptr<VideoMetadata> videoMetadata, std::shared_ptr<MovieFramePublisher> vendor,
                    qreal tickHeight, QWidget* parent = nullptr);

    // The marks as drawn now, in list order: 1 wide, `tickHeight` high, centred on their time.
    QList<QRectF> markRects() const;
    static constexpr qreal markOpacity = 0.5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<VideoMetadata> metadata_;
    std::shared_ptr<MovieFramePublisher> vendor_;
    qreal tickHeight_;
};

} // namespace vantle
