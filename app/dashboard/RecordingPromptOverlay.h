// The desktop HUD's "Get Ready..." banner: a pulsing red record symbol and the words, on a
// thin translucent backing, shown while the recorder waits for the recording service to
// confirm that it records. While the recorder is not preparing the banner is hidden and
// takes no room. It follows the recorder's changes and writes nothing. Main thread only.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QVariantAnimation;

namespace vantle {

class Recorder;

class RecordingPromptOverlay : public QWidget {
    Q_OBJECT
public:
    explicit RecordingPromptOverlay(std::shared_ptr<Recorder> recorder, QWidget* parent = nullptr);

    const std::shared_ptr<Recorder>& recorder() const { return recorder_; }
    QLabel* symbol() const { return symbol_; }
    QLabel* text() const { return text_; }
    // Whether the symbol's pulse is running.
    bool pulsing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::shared_ptr<Recorder> recorder_;
    QLabel* symbol_;
    QLabel* text_;
    QVariantAnimation* pulse_;
    int symbolSize_ = 0;
};

} // namespace vantle
