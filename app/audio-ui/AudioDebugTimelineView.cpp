#include "app/audio-ui/AudioDebugTimelineView.h"

#include "app/audio-ui/AudioDebugBarChart.h"
#include "app/audio/AudioDebugTimeline.h"
#include "platform/fonts/FixedPitchFont.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QtMath>

#include <algorithm>
#include <cmath>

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

// The room every line of `text` takes in `editor`, tabs at its tab stops, with the
// editor's frame and margins around them, and half a line below the last so that the
// editor counts it as shown whole.
QSize textRoom(const QPlainTextEdit* editor, const QString& text)
{
    const QFontMetricsF metrics(editor->font());
    const qreal tab = editor->tabStopDistance();
    const QStringList lines = text.split(u'\n');
    qreal widest = 0;
    for (const QString& line : lines) {
        qreal x = 0;
        const QStringList cells = line.split(u'\t');
        for (qsizetype i = 0; i < cells.size(); ++i) {
            x += metrics.horizontalAdvance(cells[i]);
            if (i + 1 < cells.size()) x = (std::floor(x / tab) + 1) * tab;
        }
        widest = std::max(widest, x);
    }
    const int margins = 2 * (qCeil(editor->document()->documentMargin()) + editor->frameWidth());
    return QSize(qCeil(widest + metrics.averageCharWidth()) + margins, qCeil((lines.size() + 0.5) * metrics.lineSpacing()) + margins);
}

// Shows `text`, the editor kept large enough for all of it; `keepHeight` for one of a fixed
// height, which scrolls down its lines.
void showText(QPlainTextEdit* editor, const QString& text, bool keepHeight = false)
{
    if (editor->toPlainText() != text) editor->setPlainText(text);
    const QSize room = textRoom(editor, text);
    editor->setMinimumWidth(room.width());
    if (!keepHeight) editor->setMinimumHeight(room.height());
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
    showText(report_, timeline_->timingReport(), true);
    const auto chart = timeline_->firstBufferChart();
    sampleChart_->setVisible(chart.has_value());
    hostChart_->setVisible(chart.has_value());
    if (chart) {
        sampleChart_->setInputValue(chart->sampleTime);
        hostChart_->setInputValue(chart->hostTime);
    }
}

} // namespace vantle
