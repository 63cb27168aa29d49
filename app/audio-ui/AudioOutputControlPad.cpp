/*
 * Builds the tile of an audio output: an icon with an optional meter, an optional title that opens
 * a dropdown through the caller's binding, and a help button in the corner. Hover changes arrive
 * through eventFilter() and are painted by applyHover(). The help popup has two ways to close, by
 * setShowingHelp(false) or by itself, and both leave helpPopup_ null and showingHelp_ false. The
 * muted state is fixed at construction and dims the whole tile.
 */
#include "app/audio-ui/AudioOutputControlPad.h"

#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio/views/PadSymbol.h"
#include "app/shell/views/WindowPlacement.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace vantle {

namespace {
constexpr int cornerRadius = 8;
constexpr int padding = 4;

double hoverOpacity(bool hovering) { return hovering ? 1.0 : 0.8; }

// A button drawn at `opacity`: its text and symbol in the text colour at that alpha (the
// tile's own dimming is an effect, and effects do not nest).
void setOpacity(QToolButton* button, const QString& symbol, double opacity, const QColor& text)
{
    QColor faded = text;
    faded.setAlphaF(opacity);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, faded);
    button->setPalette(palette);
    // The symbol is a picture that does not follow the palette, so it is made again in the faded
    // colour.
    button->setIcon(PadSymbol::icon(symbol, faded));
    button->setProperty("opacity", opacity);
}
const QString dropdownSymbol = QStringLiteral("arrowtriangle.down.square.fill");
const QString helpSymbol = QStringLiteral("questionmark.circle.fill");
} // namespace

QPixmap AudioOutputControlPad::flattenedIcon(const QPixmap& image, bool muted, int extent, const QColor& strike)
{
    // A null image still gives a layer, transparent and at ratio 1, on which the strike can be
    // drawn.
    const qreal ratio = image.isNull() ? 1.0 : image.devicePixelRatio();
    QPixmap layer(QSize(extent, extent) * ratio);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image.isNull()) {
        // Dividing by the ratio gives the size in points before fitting. With an extent of 40, an
        // image of 200 by 100 pixels at ratio 2 is 100 by 50 points, shrinks to 40 by 20 and is
        // drawn at (0, 10).
        const QSizeF size = (QSizeF(image.size()) / ratio).scaled(QSizeF(extent, extent), Qt::KeepAspectRatio);
        painter.drawPixmap(QRectF(QPointF((extent - size.width()) / 2, (extent - size.height()) / 2), size), image,
                           QRectF(image.rect()));
    }
    if (muted) {
        // The strike, scaled about the icon's centre, composited with it as one picture.
        const QPixmap line = PadSymbol::pixmap(QStringLiteral("line.diagonal"), extent, strike, ratio);
        // Moving the origin to the centre and back around the scaling keeps the middle of the
        // strike in place.
        painter.translate(extent / 2.0, extent / 2.0);
        painter.scale(strikeScale, strikeScale);
        painter.translate(-extent / 2.0, -extent / 2.0);
        painter.drawPixmap(QPointF(0, 0), line);
    }
    return layer;
}

// showingHelp_ starts false whatever the argument says, because the last line opens the popup
// through setShowingHelp() once the tile's parts exist.
AudioOutputControlPad::AudioOutputControlPad(QPixmap image, std::optional<QString> title,
                                             std::shared_ptr<const LUFSMeterable> meter, QWidget* warning, bool muted,
                                             Binding<bool> open, bool showingHelp, bool hoveringOnDropdown,
                                             bool hoveringOnHelp, HelpContent help, QWidget* parent)
    : QWidget(parent), muted_(muted), open_(std::move(open)), showingHelp_(false),
      hoveringOnDropdown_(hoveringOnDropdown), hoveringOnHelp_(hoveringOnHelp), help_(std::move(help)),
      warning_(warning)
{
    setFixedHeight(tileHeight + 2 * padding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(2);
    column->addStretch(1);

    auto* iconRow = new QWidget(this);
    iconRow->setFixedHeight(iconRowHeight);
    auto* iconBox = new QHBoxLayout(iconRow);
    iconBox->setContentsMargins(0, 0, 0, 0);
    iconBox->setSpacing(3);
    iconBox->addStretch(1);
    icon_ = new QLabel(iconRow);
    icon_->setPixmap(flattenedIcon(image, muted_, iconExtent, palette().color(QPalette::WindowText)));
    iconBox->addWidget(icon_);
    if (meter) {
        meterView_ = new LUFSMeterView(std::move(meter), LUFSMeterView::Style::vertical(10, 4, 2), iconRow);
        iconBox->addWidget(meterView_);
    }
    iconBox->addStretch(1);
    column->addWidget(iconRow);

    // Without a title there is no dropdown, which is why applyHover() tests for it.
    if (title) {
        titleRow_ = new QWidget(this);
        auto* titleBox = new QHBoxLayout(titleRow_);
        titleBox->setContentsMargins(0, 0, 0, 0);
        titleBox->setSpacing(0);
        titleBox->addStretch(1);
        dropdown_ = new QToolButton(titleRow_);
        dropdown_->setAutoRaise(true);
        dropdown_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        dropdown_->setText(*title);
        // Enter and Leave of the button reach this tile through the filter, with no button
        // subclass needed.
        dropdown_->installEventFilter(this);
        connect(dropdown_, &QToolButton::clicked, this, [this] { open_.set(!open_.get()); });
        titleBox->addWidget(dropdown_);
        if (warning_) {
            // Reparenting hands the warning to the tile in both branches, so it is deleted along
            // with it.
            warning_->setParent(titleRow_);
            titleBox->addWidget(warning_);
        }
        titleBox->addStretch(1);
        column->addWidget(titleRow_);
    } else if (warning_) {
        // Without a title row there is nowhere to show the warning.
        warning_->setParent(this);
        warning_->hide();
    }
    column->addStretch(1);

    helpButton_ = new QToolButton(this);
    helpButton_->setAutoRaise(true);
    // A click on help leaves the keyboard focus where it was.
    helpButton_->setFocusPolicy(Qt::NoFocus);
    helpButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Not drawn in the icon-only style, but reused as the tooltip and the accessible name.
    helpButton_->setText(tr("Help"));
    helpButton_->setToolTip(helpButton_->text());
    helpButton_->setAccessibleName(helpButton_->text());
    helpButton_->setIconSize(QSize(14, 14));
    helpButton_->setStyleSheet(QStringLiteral("QToolButton { padding: 4px; }"));
    helpButton_->installEventFilter(this);
    connect(helpButton_, &QToolButton::clicked, this, [this] { setShowingHelp(!showingHelp_); });

    dim_ = new QGraphicsOpacityEffect(this);
    dim_->setOpacity(opacity());
    setGraphicsEffect(dim_);
    // Has to follow the creation of the help button, which applyHover() uses without a check.
    applyHover();
    if (showingHelp) setShowingHelp(true);
}

// The popup has no parent that would delete it. Deleting null does nothing.
AudioOutputControlPad::~AudioOutputControlPad() { delete helpPopup_; }

double AudioOutputControlPad::opacity() const { return muted_ ? 0.5 : 1.0; }

void AudioOutputControlPad::applyHover()
{
    const QColor text = palette().color(QPalette::WindowText);
    if (dropdown_) setOpacity(dropdown_, dropdownSymbol, hoverOpacity(hoveringOnDropdown_), text);
    setOpacity(helpButton_, helpSymbol, hoverOpacity(hoveringOnHelp_), text);
}

bool AudioOutputControlPad::eventFilter(QObject* watched, QEvent* event)
{
    const bool enter = event->type() == QEvent::Enter, leave = event->type() == QEvent::Leave;
    if (enter || leave) {
        if (watched == dropdown_) hoveringOnDropdown_ = enter;
        else if (watched == helpButton_) hoveringOnHelp_ = enter;
        // Recolours both buttons from the two flags, so the order of a Leave and the next Enter
        // does not matter.
        applyHover();
    }
    if (watched == helpPopup_ && event->type() == QEvent::Hide) {
        // The popup closed by itself (a click elsewhere, Escape).
        showingHelp_ = false;
        // The popup is still handling its own Hide event, so it is deleted later and not at once.
        helpPopup_->deleteLater();
        helpPopup_ = nullptr;
    }
    return QWidget::eventFilter(watched, event);
}

void AudioOutputControlPad::setShowingHelp(bool showing)
{
    showingHelp_ = showing;
    if (!showing) {
        if (helpPopup_) {
            QWidget* popup = helpPopup_;
            // The pointer is cleared and the filter removed before close(), so the Hide event it
            // causes does not run the clean-up in eventFilter() as well.
            helpPopup_ = nullptr;
            popup->removeEventFilter(this);
            popup->close();
            popup->deleteLater();
        }
        return;
    }
    // An open popup is kept as it is, and without a content builder there is nothing to open.
    if (helpPopup_ || !help_) return;
    helpPopup_ = new QWidget(nullptr, Qt::Popup);
    auto* box = new QVBoxLayout(helpPopup_);
    box->setContentsMargins(0, 0, 0, 0);
    // Built anew at each opening; the layout hands the content to the popup, which deletes it.
    if (QWidget* content = help_()) box->addWidget(content);
    // Installed before the popup is shown, so its closing cannot be missed.
    helpPopup_->installEventFilter(this);
    // Below the tile, its arrow edge on top.
    WindowPlacement::showPopover(helpPopup_, this);
}

void AudioOutputControlPad::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    helpButton_->adjustSize();
    // The button is outside the layout and is pinned to the top right here. It needs its final
    // width first: 22 wide in a tile of 120, it starts at 98.
    helpButton_->move(width() - helpButton_->width(), 0);
    helpButton_->raise();
}

void AudioOutputControlPad::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the outline, 1 wide and centred on the edge, inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.6);
    painter.setBrush(material);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawRoundedRect(area, cornerRadius, cornerRadius);
}

} // namespace vantle
