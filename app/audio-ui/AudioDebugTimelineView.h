// One audio debug timeline: its summary and timing report in read-only monospaced text
// fields and, when it holds input buffers, two bar charts of the first buffer against
// the playhead (sample time, host time). Redrawn on every change of the record. Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace vantle {

class AudioDebugTimeline;
class AudioDebugBarChart;

class AudioDebugTimelineView : public QWidget {
    Q_OBJECT
public:
    explicit AudioDebugTimelineView(std::shared_ptr<AudioDebugTimeline> timeline, QWidget* parent = nullptr);

    const std::shared_ptr<AudioDebugTimeline>& timeline() const { return timeline_; }
    QPlainTextEdit* summaryEditor() const { return summary_; }
    QPlainTextEdit* reportEditor() const { return report_; }
    AudioDebugBarChart* sampleTimeChart() const { return sampleChart_; }
    AudioDebugBarChart* hostTimeChart() const { return hostChart_; }

private:
    void refresh();

    std::shared_ptr<AudioDebugTimeline> timeline_;
    QPlainTextEdit* summary_;
    QPlainTextEdit* report_;
    AudioDebugBarChart* sampleChart_;
    AudioDebugBarChart* hostChart_;
};

} // namespace vantle
