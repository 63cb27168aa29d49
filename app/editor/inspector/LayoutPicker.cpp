/*
 * Draws a button whose symbol and name follow a card and its slide, and which toggles a popover of
 * templates. Signals from the card and the slide lead to refreshLabel, which looks the template's
 * name up in options_, so that list has to be filled first. Every opening and closing passes
 * through setOpen; the popover reports its own end through a binding to the same method, and open_
 * tells a fresh change from an echo.
 */
#include "app/editor/inspector/LayoutPicker.h"

#include "app/editor/inspector/LayoutPickerContent.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/SlideLayoutSymbol.h"
#include "app/sources/ScreenCapture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace vantle {

namespace {

// The layout's symbol: a rounded frame with the part the slide covers filled in.
QPixmap layoutSymbol(SlideLayout layout, const QColor& color, qreal dpr)
{
    // The size is in logical units and the pixmap in device pixels: at a ratio of 2 it holds 44 by
    // 32 pixels, while the painting below still uses 22 by 16 coordinates.
    const QSizeF size(22, 16);
    QPixmap pixmap((size * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(1, 1, size.width() - 2, size.height() - 2);
    painter.setPen(QPen(color, 1.4));
    painter.drawRoundedRect(frame, 3, 3);
    // The frame runs from 1 to 21 across and 1 to 15 down, so the inner area runs from 3.5 to 18.5
    // and 3.5 to 12.5, 15 by 9. For lowerThird the filled top becomes 12.5 - 3 = 9.5; for left the
    // right edge becomes 11.
    const QRectF inner = frame.adjusted(2.5, 2.5, -2.5, -2.5);
    QRectF filled = inner;
    switch (layout) {
    case SlideLayout::lowerThird: filled.setTop(inner.bottom() - inner.height() / 3); break;
    case SlideLayout::upperThird: filled.setBottom(inner.top() + inner.height() / 3); break;
    case SlideLayout::left: filled.setRight(inner.center().x()); break;
    case SlideLayout::right: filled.setLeft(inner.center().x()); break;
    case SlideLayout::center: filled = QRectF(0, 0, inner.width() / 2, inner.height() / 2); filled.moveCenter(inner.center()); break;
    // The fill keeps the whole inner area.
    case SlideLayout::fullScreenEphemeral: break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(filled, 1, 1);
    return pixmap;
}

QPixmap chevronDown(const QColor& color, qreal dpr)
{
    QPixmap pixmap(QSize(10, 10) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(5, 7);
    path.lineTo(8.5, 3.5);
    painter.drawPath(path);
    return pixmap;
}

} // namespace

LayoutPicker::LayoutPicker(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                           QWidget* parent)
    : QAbstractButton(parent), doc_(std::move(doc)), card_(std::move(card)), slide_(std::move(slide))
{
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    // 4 points all round plus 6 more at the sides.
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    symbol_ = new QLabel(this);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    caption_ = new QLabel(tr("Slide Layout"), this);
    // The labels sit on the button's own background, whatever the host's text colour.
    QPalette onButton = palette();
    onButton.setColor(QPalette::WindowText, onButton.color(QPalette::ButtonText));
    setPalette(onButton);
    // Read after the button's palette is set, so the caption starts from the inherited button
    // colours and only its WindowText turns grey. The name label, created later, inherits the
    // button's text colour unchanged.
    QPalette grey = caption_->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::PlaceholderText));
    caption_->setPalette(grey);
    QFont small = caption_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption_->setFont(small);
    name_ = new QLabel(this);
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    column->addWidget(caption_);
    column->addWidget(name_);
    row->addLayout(column);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(chevronDown(palette().color(QPalette::ButtonText), devicePixelRatioF()));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // Mouse events pass through the labels to the button, so a press on the name or the chevron
    // counts as a click.
    for (QLabel* label : {symbol_, caption_, name_, chevron}) label->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(this, &QAbstractButton::clicked, this, [this] { setOpen(!open_); });
    if (card_) connect(card_.get(), &ObservableObject::changed, this, &LayoutPicker::refreshLabel);
    if (slide_) connect(slide_.get(), &ObservableObject::changed, this, &LayoutPicker::refreshLabel);
    // Filled before the first refreshLabel, which needs the options to turn a template id into a
    // name.
    if (doc_) options_ = SlideTemplate::builtIn(doc_->configuration()->slideDesign.get());
    refreshLabel();
}

LayoutPicker::~LayoutPicker()
{
    // The popover is a child of this button and its destroyed handler reads open_ through the
    // binding. Deleting it here runs that handler while the members still exist; left to the base
    // class, it would run after they are gone.
    if (popover_) delete popover_.data();
}

QString LayoutPicker::layoutSymbolName(SlideLayout layout)
{
    return slideLayoutSymbolName(layout);
}

QString LayoutPicker::layoutDisplayName(SlideLayout layout)
{
    switch (layout) {
    case SlideLayout::lowerThird: return tr("Lower Third");
    case SlideLayout::left: return tr("Over The Shoulder Left");
    case SlideLayout::right: return tr("Over The Shoulder Right");
    case SlideLayout::center: return tr("Big Fact");
    case SlideLayout::upperThird: return tr("Upper Third");
    case SlideLayout::fullScreenEphemeral: return QString();
    }
    return {};
}

QString LayoutPicker::currentName() const
{
    // A card with no template id, or with an id that is not among the options, falls through to
    // the layout's name. Without a slide, lowerThird stands in, as it does for the symbol.
    if (const auto& id = card_ ? card_->templateId.get() : std::nullopt)
        for (const SlideTemplate& option : options_)
            if (option.id == *id) return option.name;
    return layoutDisplayName(slide_ ? slide_->layout.get() : SlideLayout::lowerThird);
}

QString LayoutPicker::currentSymbolName() const
{
    return layoutSymbolName(slide_ ? slide_->layout.get() : SlideLayout::lowerThird);
}

void LayoutPicker::refreshLabel()
{
    const SlideLayout layout = slide_ ? slide_->layout.get() : SlideLayout::lowerThird;
    symbol_->setPixmap(layoutSymbol(layout, palette().color(QPalette::ButtonText), devicePixelRatioF()));
    symbol_->setToolTip(currentSymbolName());
    name_->setText(currentName());
    setAccessibleName(tr("Slide Layout") + u' ' + currentName());
    // A new name can change the width the layout wants, so the parent layout is told to ask for
    // the size hint again.
    updateGeometry();
}

void LayoutPicker::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // The design may have changed while the button was hidden. The options are replaced before
    // refreshLabel so the name comes from the new list.
    if (doc_) options_ = SlideTemplate::builtIn(doc_->configuration()->slideDesign.get());
    refreshLabel();
    // The website tile shows the default browser's icon, which the capture finds as it lists.
    if (auto* capture = dynamic_cast<ScreenCapture*>(&ScreenCaptureState::shared()))
        QTimer::singleShot(0, capture, [capture] { capture->refresh(); });
}

void LayoutPicker::setOpen(bool open)
{
    // Stops the echo: closing the popover can write false through the binding, which calls this
    // method again.
    if (open == open_) return;
    // Set before the popover is touched, so its destroyed handler finds false and writes nothing
    // more.
    open_ = open;
    if (!open) {
        // The pointer is already null when the call comes from the popover's destruction, and then
        // only the flag changes. Otherwise deletion is deferred, because the call may come from
        // the click of a tile inside the popover, which must outlive its own signal.
        if (popover_) {
            popover_->hide();
            popover_->deleteLater();
        }
        return;
    }
    content_ = LayoutPickerContent::popUp(
        this, Binding<bool>([this] { return open_; }, [this](bool value) { setOpen(value); }), doc_, card_, options_,
        doc_ ? doc_->undoManager() : nullptr);
    // The content's window is the popup frame around it, and that frame is what has to be hidden
    // and deleted on closing.
    popover_ = content_->window();
}

QSize LayoutPicker::sizeHint() const { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }

void LayoutPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor material = palette().color(QPalette::Button);
    // Pressed, the button is opaque; otherwise a little of the background shows through.
    material.setAlpha(isDown() ? 255 : 220);
    painter.setPen(Qt::NoPen);
    painter.setBrush(material);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    if (hasFocus()) {
        // The pen is 1.5 wide, so it reaches 0.75 beyond its path; with the path inset by 1, the
        // ring stays inside the widget.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}

} // namespace vantle
