// A view that shows the sample buffers enqueued on it, fitted into the view on black,
// and asks for more at the display's pace: while a media-data request is registered and
// the view is on screen, it calls the request on the main queue once per display
// refresh. It can take a sample once the one enqueued last has been drawn, so a source
// is read no faster than the view shows it. Main thread.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vantle {

class PixelBuffer;
struct ScreenSample;

class SampleBufferDisplayView : public QWidget {
    Q_OBJECT
public:
    explicit SampleBufferDisplayView(QWidget* parent = nullptr);
    ~SampleBufferDisplayView() override;

    // False while the last enqueued picture waits to be drawn.
    bool isReadyForMoreMediaData() const { return !waitingToDraw_; }
    // Shows the sample's picture from the next redraw on; an idle sample (no picture)
    // keeps the picture shown, and the same picture again needs no redraw.
    void enqueue(std::shared_ptr<const ScreenSample> sample);

    // Replaces the registered request; the view calls it whenever it could take more.
    void requestMediaDataWhenReady(std::function<void()> request);
    // Drops the registered request (and what it holds); no further calls.
    void stopRequestingMediaData();
    bool isRequestingMediaData() const { return bool(request_); }
    // Calls the registered request once now, as the display's pace does.
    void requestMediaData();

    // The picture now shown (or about to be); none before the first.
    const std::shared_ptr<PixelBuffer>& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updatePace();

    std::function<void()> request_;
    std::shared_ptr<PixelBuffer> picture_;
    bool waitingToDraw_ = false;
    QTimer pace_;
};

} // namespace vantle
