/*
 * Builds a tile of two stacked buttons framed by one outline. A click on the header or the body
 * reads the matching binding and writes back the opposite; the tile does not redraw itself for it,
 * because name, image and details are fixed at construction. What follows later is geometry:
 * resizeEvent() stretches the outline and cuts the detail line anew from the full text.
 */
#include "app/audio-ui/AudioInputControlPad.h"

#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio/views/PadButton.h"
#include "app/audio/views/PadSymbol.h"
#include "app/shell/Color.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QPainterPath>

namespace vantle {

namespace {
QFont caption(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

// The header's shape: the two top corners rounded, the bottom ones square.
QPainterPath headerShape(const QRectF& area, double radius)
{
    // Runs clockwise from the bottom left. Qt counts angles anticlockwise, so the sweep of -90
    // leads from 180 (left) to 90 (top), and the second one from 90 to 0 (right).
    QPainterPath path;
    path.moveTo(area.left(), area.bottom());
    path.lineTo(area.left(), area.top() + radius);
    path.arcTo(QRectF(area.left(), area.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(area.right() - radius, area.top());
    path.arcTo(QRectF(area.right() - 2 * radius, area.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(area.right(), area.bottom());
    path.closeSubpath();
    return path;
}
} // namespace

QString AudioInputControlPad::headerImageName(bool monitoringEnabled)
{
    return monitoringEnabled ? QStringLiteral("headphones") : QStringLiteral("headphones.slash");
}

// A null meter leaves meterView_ null. Both bindings need a getter and a setter, as the clicks
// call them without a check.
AudioInputControlPad::AudioInputControlPad(QString name, QString details, bool monitoringEnabled, Binding<bool> muted,
                                           Binding<bool> open, std::shared_ptr<const LUFSMeterable> meter,
                                           QWidget* accessory, QWidget* parent)
    : QWidget(parent), detailsText_(std::move(details)), muted_(std::move(muted)), open_(std::move(open)),
      accessory_(accessory)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new PadButton([](QPainter& painter, const QRect& area) {
        painter.fillPath(headerShape(area, cornerRadius), Color::brandRaspberry());
    }, this);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(8, 4, 8, 4);
    name_ = new QLabel(header_);
    // Set before the text, so a name that holds markup is shown literally and not as rich text.
    name_->setTextFormat(Qt::PlainText);
    name_->setText(name);
    name_->setFont(caption(font()));
    QPalette light = name_->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    name_->setPalette(light);
    headerRow->addWidget(name_);
    headerRow->addStretch(1);
    headerImage_ = new QLabel(header_);
    // Records which image is shown, as the pixmap itself does not tell.
    headerImage_->setObjectName(headerImageName(monitoringEnabled));
    headerImage_->setPixmap(PadSymbol::pixmap(headerImageName(monitoringEnabled), headerImageHeight, Qt::white,
                                              devicePixelRatioF()));
    headerRow->addWidget(headerImage_);
    column->addWidget(header_);

    body_ = new PadButton([this](QPainter& painter, const QRect& area) {
        // The translucent backing of the body, below the header.
        QColor material = palette().color(QPalette::Window);
        material.setAlphaF(0.6);
        QPainterPath path;
        const QRectF r = QRectF(area).adjusted(0.5, 0, -0.5, -0.5);
        // The rounded shape starts 8 above the visible area and the clip cuts that part off, so
        // the body meets the header with square corners and keeps round ones at the bottom.
        path.addRoundedRect(r.adjusted(0, -cornerRadius, 0, 0), cornerRadius, cornerRadius);
        painter.setClipRect(r);
        painter.fillPath(path, material);
    }, this);
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch(1);
    if (accessory_) {
        // The body becomes the owner: the accessory is deleted with it unless it is given another
        // parent first.
        accessory_->setParent(body_);
        // From the tile's font, so an accessory handed from tile to tile does not keep growing.
        QFont large = font();
        large.setPointSizeF(large.pointSizeF() * 2.0);
        accessory_->setFont(large);
        row->addWidget(accessory_, 0, Qt::AlignVCenter);
    }
    if (meter) {
        meterView_ = new LUFSMeterView(std::move(meter), LUFSMeterView::Style::vertical(10, 3, 2), body_);
        row->addWidget(meterView_, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    bodyColumn->addLayout(row);
    details_ = new QLabel(body_);
    details_->setTextFormat(Qt::PlainText);
    details_->setFont(caption(font()));
    details_->setAlignment(Qt::AlignHCenter);
    details_->setWordWrap(false);
    details_->setToolTip(detailsText_);
    // One line, however long: the label may be narrower than its text.
    details_->setMinimumWidth(1);
    // Ignored keeps the text's own width out of the layout, so a long line cannot widen the tile;
    // the tooltip holds it whole.
    details_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bodyColumn->addWidget(details_);
    column->addWidget(body_);
    // The outline framing the whole tile lies over both buttons and lets clicks through.
    outline_ = new QWidget(this);
    // The style sheet below selects by this name, which limits the border to this widget.
    outline_->setObjectName(QStringLiteral("outline"));
    outline_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline_->setAttribute(Qt::WA_StyledBackground);
    outline_->setStyleSheet(QStringLiteral("#outline { background: transparent; border: 1px solid %1; border-radius: %2px; }")
                                .arg(palette().color(QPalette::WindowText).name())
                                .arg(cornerRadius));
    elideDetails();

    // The flag is read at the click, so the flip starts from the caller's current value and not
    // from the one at construction.
    connect(header_, &PadButton::clicked, this, [this] { open_.set(!open_.get()); });
    connect(body_, &PadButton::clicked, this, [this] { muted_.set(!muted_.get()); });
}

void AudioInputControlPad::elideDetails()
{
    // Before a layout has run, or in a very narrow tile, the width may be of no use; at least 1 is
    // passed on.
    const int width = std::max(1, details_->width());
    // Cut from the full text and not from the label's, so a wider tile brings back what a narrow
    // one hid.
    details_->setText(details_->fontMetrics().elidedText(detailsText_, Qt::ElideRight, width));
}

void AudioInputControlPad::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    outline_->setGeometry(rect());
    outline_->raise();
    elideDetails();
}


} // namespace vantle
