// Previews one sample-buffer source (a window capture, a webcam-app camera) directly,
// without the program scene: its display view asks for data whenever it can take more,
// and each time it is handed the source's newest sample. Nothing records what was handed
// over before, so a source without a newer sample hands the same one again. Main thread.
#pragma once

#include <QWidget>

#include <memory>

namespace vantle {

class SampleBufferDisplayView;
class SampleBufferSource;

class SampleBufferPlayer : public QWidget {
    Q_OBJECT
public:
    explicit SampleBufferPlayer(std::shared_ptr<SampleBufferSource> source, QWidget* parent = nullptr);
    // Stops the view's requests first, which lets go of the source.
    ~SampleBufferPlayer() override;

    // Stops the requests for the previous source, then feeds the view from `source`.
    void setSampleBufferSource(std::shared_ptr<SampleBufferSource> source);
    const std::shared_ptr<SampleBufferSource>& sampleBufferSource() const { return source_; }
    SampleBufferDisplayView* displayView() const { return view_; }

    // One feeding step: nothing while the view cannot take more or the source has no
    // sample yet; otherwise the source's newest sample, once.
    static void feed(SampleBufferDisplayView& view, const SampleBufferSource& source);

private:
    void requestFeeding();

    std::shared_ptr<SampleBufferSource> source_;
    SampleBufferDisplayView* view_;
};

} // namespace vantle
