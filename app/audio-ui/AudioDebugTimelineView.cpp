#include "app/audio-ui/AudioDebugTimelineView.h"

#include "app/audio-ui/AudioDebugBarChart.h"
#include "app/audio/AudioDebugTimeline.h"
#include "platform/fonts/FixedPitchFont.h"

#include <QBoxLayout>
#include <QPlainTextEdit>

namespace vantle {

namespace {
// Shows a text that can be selected and copied; an edit is put back at once.
QPlainTextEdit* constantText(QWidget* parent)
{
    auto* editor = new QPlainTextEdit(parent);
    editor->setReadOnly(true);
    editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    return editor;
}

void showText(QPlainTextEdit* editor, const QString& text)
{
    if (editor->toPlainText() != text) editor->setPlainText(text);
}
} // namespace

AudioDebugTimelineView::AudioDebugTimelineView(std::shared_ptr<AudioDebugTimeline> timeline, QWidget* parent)
    : QWidget(parent), timeline_(std::move(timeline))
{
    QFont monospaced = FixedPitchFont::system();
    monospaced.setPointSize(12);
    setFont(monospaced);
    auto* row = new QHBoxLayout(this);
    auto* texts = new QVBoxLayout;
    summary_ = constantText(this);
    report_ = constantText(this);
    report_->setFixedHeight(100);
    texts->addWidget(summary_);
    texts->addWidget(report_);
    row->addLayout(texts, 1);
    sampleChart_ = new AudioDebugBarChart(QStringLiteral("Sample Time"), this);
    hostChart_ = new AudioDebugBarChart(QStringLiteral("Host Time"), this);
    row->addWidget(sampleChart_);
    row->addWidget(hostChart_);
    connect(timeline_.get(), &ObservableObject::changed, this, &AudioDebugTimelineView::refresh);
    refresh();
}

void AudioDebugTimelineView::refresh()
{
    showText(summary_, timeline_->summary());
    showText(report_, timeline_->timingReport());
    const auto chart = timeline_->firstBufferChart();
    sampleChart_->setVisible(chart.has_value());
    hostChart_->setVisible(chart.has_value());
    if (chart) {
        sampleChart_->setInputValue(chart->sampleTime);
        hostChart_->setInputValue(chart->hostTime);
    }
}

} // namespace vantle
