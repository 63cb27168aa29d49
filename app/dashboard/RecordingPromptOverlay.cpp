#include "app/dashboard/RecordingPromptOverlay.h"

#include "app/shell/Recorder.h"
#include "platform/core/ObservableObject.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace vantle {

namespace {

// A filled red circle inside a red ring, drawn here so it shows on every icon theme.
QPixmap recordSymbol(int size, qreal scale, qreal opacity)
{
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor red(255, 59, 48);
    red.setAlphaF(float(opacity));
    const QRectF bounds(1, 1, size - 2, size - 2);
    painter.setPen(QPen(red, 2));
    painter.drawEllipse(bounds);
    painter.setPen(Qt::NoPen);
    painter.setBrush(red);
    painter.drawEllipse(bounds.adjusted(size * 0.18, size * 0.18, -size * 0.18, -size * 0.18));
    return pixmap;
}

} // namespace

RecordingPromptOverlay::RecordingPromptOverlay(std::shared_ptr<Recorder> recorder, QWidget* parent)
    : QWidget(parent),
      recorder_(std::move(recorder)),
      symbol_(new QLabel(this)),
      text_(new QLabel(QStringLiteral("Get Ready..."), this)),
      pulse_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("recordingPrompt"));
    setAttribute(Qt::WA_TranslucentBackground);
    QFont largeTitle = font();
    largeTitle.setPointSizeF(26);
    text_->setFont(largeTitle);
    text_->setStyleSheet(QStringLiteral("color: white;"));
    symbolSize_ = QFontMetrics(largeTitle).height();
    symbol_->setPixmap(recordSymbol(symbolSize_, devicePixelRatioF(), 1.0));
    symbol_->setAccessibleName(QStringLiteral("record.circle.fill"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 11, 11, 11);
    row->addWidget(symbol_);
    row->addWidget(text_);

    pulse_->setDuration(1000);
    pulse_->setKeyValues({{0.0, 1.0}, {0.5, 0.35}, {1.0, 1.0}});
    pulse_->setLoopCount(-1);
    // The symbol is drawn anew at each step rather than through an opacity effect, which
    // draws nothing inside the mirrored HUD.
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& opacity) {
        symbol_->setPixmap(recordSymbol(symbolSize_, devicePixelRatioF(), opacity.toReal()));
    });
    if (ObservableObject* changes = recorder_ ? recorder_->changes() : nullptr)
        connect(changes, &ObservableObject::changed, this, &RecordingPromptOverlay::refresh);
    refresh();
}

bool RecordingPromptOverlay::pulsing() const { return pulse_->state() == QAbstractAnimation::Running; }

void RecordingPromptOverlay::refresh()
{
    const bool preparing = recorder_ && recorder_->isPreparing();
    // A banner made before it is placed shows once placed, rather than as a window of its own.
    if (parentWidget() || !preparing) setVisible(preparing);
    if (preparing && !pulsing()) pulse_->start();
    if (!preparing) {
        pulse_->stop();
        symbol_->setPixmap(recordSymbol(symbolSize_, devicePixelRatioF(), 1.0));
    }
}

void RecordingPromptOverlay::paintEvent(QPaintEvent*)
{
    // A thin, dark material behind the words.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30, 150));
    painter.drawRoundedRect(rect(), 8, 8);
}

} // namespace vantle
