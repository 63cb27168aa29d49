#include "app/audio-ui/LUFSInfoView.h"

#include "app/audio-ui/LoudnessColors.h"
#include "app/audio-ui/MeterRefresh.h"
#include "app/audio/engine/LUFSMeterable.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace vantle {

namespace {
constexpr double blockSpacing = 30;
constexpr double rowSpacing = 4;
constexpr double leadingPadding = 8;

struct Fonts {
    QFont caption;
    QFont number;
};

Fonts fontsOf(const QWidget& widget)
{
    Fonts fonts{widget.font(), widget.font()};
    fonts.caption.setPointSizeF(std::max(7.0, widget.font().pointSizeF() * 0.8));
    fonts.number.setPointSizeF(widget.font().pointSizeF() * 1.4);
    fonts.number.setBold(true);
    return fonts;
}
} // namespace

LUFSInfoView::LUFSInfoView(std::shared_ptr<const LUFSMeterable> meter, QWidget* parent)
    : QWidget(parent), meter_(std::move(meter)), refresh_(new MeterRefresh(this, 1000 / 60))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString LUFSInfoView::numberText(float reading)
{
    if (reading <= -300) return tr("-∞");
    return QString::asprintf("%1.1f", double(reading));
}

QStringList LUFSInfoView::currentTexts() const
{
    return {numberText(meter_->momentaryLoudness()), numberText(meter_->maximumMomentaryLoudness()),
            numberText(meter_->shortTermLoudness()), numberText(meter_->maximumShortTermLoudness())};
}

QSize LUFSInfoView::sizeHint() const
{
    const Fonts fonts = fontsOf(*this);
    const QFontMetricsF caption(fonts.caption), number(fonts.number);
    const double block = caption.height() + rowSpacing + 2 * number.height() + rowSpacing;
    const double width = number.horizontalAdvance(QStringLiteral("-300.0")) + caption.horizontalAdvance(" LUFS") +
                         rowSpacing + leadingPadding;
    return {int(width) + 4, int(2 * block + blockSpacing) + 2};
}

void LUFSInfoView::paintEvent(QPaintEvent*)
{
    const QStringList texts = currentTexts();
    const Fonts fonts = fontsOf(*this);
    const QFontMetricsF caption(fonts.caption), number(fonts.number);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    const double right = width() - 2;
    double y = 0;
    struct Block {
        QString label;
        QString current;
        QString maximum;
        QColor marker;
    };
    const Block blocks[] = {{QStringLiteral("MOMENTARY"), texts[0], texts[1], LoudnessColors::red()},
                            {QStringLiteral("SHORT TERM"), texts[2], texts[3], LoudnessColors::orange()}};
    for (const Block& block : blocks) {
        painter.setPen(text);
        painter.setFont(fonts.caption);
        painter.drawText(QRectF(leadingPadding, y, right - leadingPadding, caption.height()),
                         Qt::AlignRight | Qt::AlignVCenter, block.label);
        y += caption.height() + rowSpacing;
        // Row 1: the value, then " LUFS"; row 2: the maximum, "MAX" and a marker dot.
        const double unitWidth = caption.horizontalAdvance(QStringLiteral(" LUFS"));
        painter.setFont(fonts.caption);
        painter.drawText(QRectF(right - unitWidth, y, unitWidth, number.height()), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral(" LUFS"));
        painter.setFont(fonts.number);
        painter.drawText(QRectF(leadingPadding, y, right - unitWidth - rowSpacing - leadingPadding, number.height()),
                         Qt::AlignRight | Qt::AlignVCenter, block.current);
        y += number.height() + rowSpacing;
        const double dot = caption.height() * 0.6;
        const double maxWidth = caption.horizontalAdvance(QStringLiteral("MAX"));
        painter.setPen(Qt::NoPen);
        painter.setBrush(block.marker);
        painter.drawEllipse(QRectF(right - dot, y + (number.height() - dot) / 2, dot, dot));
        painter.setPen(text);
        painter.setFont(fonts.caption);
        painter.drawText(QRectF(right - dot - rowSpacing - maxWidth, y, maxWidth, number.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("MAX"));
        painter.setFont(fonts.number);
        painter.drawText(QRectF(leadingPadding, y, right - dot - 2 * rowSpacing - maxWidth - leadingPadding,
                                number.height()),
                         Qt::AlignRight | Qt::AlignVCenter, block.maximum);
        y += number.height() + blockSpacing;
    }
}

} // namespace vantle
