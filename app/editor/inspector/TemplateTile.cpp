/*
 * Paints a tile in two stages: the template's picture is composed once into an image, and a paint
 * event lays the changing marks over it. The composition goes from gradient to speaker, sample
 * picture and slide, later layers covering earlier ones. Whether the tile is current is worked out
 * from the card at paint time, and the card's change signal asks for a repaint, so no selection
 * flag is kept here. Focus events record how the focus arrived, which decides whether the ring is
 * drawn.
 */
#include "app/editor/inspector/TemplateTile.h"

#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/render/SlideLayoutView.h"
#include "app/render/SlideSnapshot.h"
#include "app/shell/Color.h"
#include "app/shell/views/AppIcon.h"
#include "app/sources/MediaThumbnails.h"
#include "platform/core/FileWrapper.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextOption>

// Kept outside the namespace: Q_INIT_RESOURCE declares an external function, which inside vantle
// would name a different symbol and fail to link.
static void initInspectorResources() { Q_INIT_RESOURCE(InspectorResources); }

namespace vantle {

namespace {

constexpr int kNameLines = 2;
constexpr int kCornerRadius = 5;

QIcon browserIcon()
{
    // The pointer cast gives null when the shared state is another class; the bundled picture then
    // stands in, as it does for a missing browser or a null icon.
    if (auto* capture = dynamic_cast<ScreenCapture*>(&ScreenCaptureState::shared()))
        if (const auto browser = capture->browserApplication()) {
            const QIcon icon = AppIcon::icon(browser->bundleIdentifier);
            if (!icon.isNull()) return icon;
        }
    return QIcon(QStringLiteral(":/inspector/safari-icon.svg"));
}

} // namespace

TemplateTile::TemplateTile(SlideTemplate slideTemplate, QSize size, std::shared_ptr<Card> card,
                           std::shared_ptr<TarquelleDoc> doc, QWidget* parent)
    : QAbstractButton(parent), template_(std::move(slideTemplate)), size_(size), card_(std::move(card)), doc_(std::move(doc))
{
    initInspectorResources();
    setFocusPolicy(Qt::StrongFocus);
    setText(template_.name);
    setToolTip(template_.name);
    setAccessibleName(template_.name);
    if (card_) connect(card_.get(), &ObservableObject::changed, this, qOverload<>(&QWidget::update));
}

bool TemplateTile::isCurrent() const { return card_ && card_->templateId.get() == template_.id; }

std::optional<QString> TemplateTile::samplePictureName() const
{
    QString name;
    // The first source that is set wins, even if its file turns out to be missing; a website share
    // gives "share-website.webp".
    if (template_.backgroundImageFilename) name = *template_.backgroundImageFilename;
    else if (template_.mediaItem) name = template_.mediaItem->filename.get();
    else if (template_.shareType) name = QStringLiteral("share-") + SlideTemplate::rawValue(*template_.shareType) + ".webp";
    const auto& samples = SlideTemplate::sampleDocument().container();
    if (name.isEmpty() || !samples || !samples->child(name)) return std::nullopt;
    return name;
}

QImage TemplateTile::preview() const
{
    if (!preview_.isNull()) return preview_;
    const qreal dpr = devicePixelRatioF();
    // A 160 by 90 tile at ratio 2 gets 320 by 180 pixels, while the painter goes on working in 160
    // by 90 units.
    QImage image(size_ * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(QPointF(0, 0), QSizeF(size_));

    const QColor brand = Color::fromHex(QStringLiteral("4798A6"));
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, brand.lighter(130));
    gradient.setColorAt(1, brand);
    painter.fillRect(bounds, gradient);

    // The speaker, on the side the layout leaves free of slide content.
    const QIcon avatar(QStringLiteral(":/inspector/avatar%1.svg").arg(template_.avatar));
    // Four units shorter than the tile and drawn from y = 4, so the picture ends at the bottom
    // edge. For 160 by 90 the side is 86 and x is 37 when centred, 74 for the left layout and 0
    // for the right.
    const qreal side = bounds.height() - 4;
    qreal x = (bounds.width() - side) / 2;
    if (template_.layout == SlideLayout::left) x = bounds.width() - side;
    else if (template_.layout == SlideLayout::right) x = 0;
    avatar.paint(&painter, QRectF(x, 4, side, side).toRect());

    if (const auto name = samplePictureName()) {
        const auto& sample = SlideTemplate::sampleDocument();
        if (const auto thumbnail =
                MediaThumbnails::loadThumbnail(sample.container(), sample.inMemoryIdentifier(), *name, QSizeF(size_)))
            painter.drawImage(bounds, *thumbnail);
    }

    const auto slide = template_.makeSlide();
    const SlideLayoutView view(SlideSnapshot::make(*slide, &SlideTemplate::sampleDocument()),
                               bounds.height() / SlideLayoutView::designHeight);
    view.render(painter, dpr, nullptr);
    // Ended before the copy below, since copying a QImage that is still being painted on makes a
    // deep copy.
    painter.end();
    preview_ = image;
    return preview_;
}

void TemplateTile::focusInEvent(QFocusEvent* event)
{
    // Coming back to the window leaves the flag alone, so a ring that was showing returns; a mouse
    // click or a focus set by code clears it.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: keyboardFocus_ = true; break;
    case Qt::ActiveWindowFocusReason: break;   // focus coming back as it was
    default: keyboardFocus_ = false; break;
    }
    QAbstractButton::focusInEvent(event);
}

QSize TemplateTile::sizeHint() const
{
    const int nameHeight = QFontMetrics(font()).lineSpacing() * kNameLines;
    // Must agree with the name's rectangle in paintEvent: for a 90 high preview the name starts at
    // 4 + 90 + 4 + 2 = 100 and takes two lines, which is the height returned here.
    return {size_.width() + 2 * previewPadding, size_.height() + 2 * previewPadding + nameHeight + 2};
}

void TemplateTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF previewRect(QPointF(previewPadding, previewPadding), QSizeF(size_));

    // A soft shadow: black at a third of full opacity, spread over a few points.
    for (int i = 4; i >= 1; --i) {
        // Each of the four layers has alpha 21, and they build up to about 29 percent where all
        // overlap. The largest reaches 2 units past the sides, 1 above and 3 below because of the
        // downward shift.
        QColor shadow(0, 0, 0, int(255 * 0.33 / 4));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawRoundedRect(previewRect.adjusted(-i / 2.0, -i / 2.0 + 1, i / 2.0, i / 2.0 + 1), i, i);
    }
    painter.drawImage(previewRect, preview());

    if (isCurrent()) {
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(previewRect, kCornerRadius, kCornerRadius);
        // With a 160 by 90 preview this spans 136 to 156 across and 66 to 86 down, leaving the top
        // right corner to the browser badge.
        const QRectF badge(previewRect.right() - 8 - checkmarkSize, previewRect.bottom() - 8 - checkmarkSize,
                           checkmarkSize, checkmarkSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(badge);
        QPainterPath check;
        check.moveTo(badge.left() + 5.5, badge.center().y() + 0.5);
        check.lineTo(badge.left() + 8.5, badge.center().y() + 3.5);
        check.lineTo(badge.right() - 5, badge.top() + 6.5);
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(check);
    }

    if (template_.shareType == SlideTemplate::ShareType::website) {
        const QRectF badge(previewRect.right() - 6 - badgeSize, previewRect.top() + 6, badgeSize, badgeSize);
        browserIcon().paint(&painter, badge.toRect());
    }

    if (showsFocusRing()) {
        // The 2 wide pen centred 2 units outside the preview reaches 3 units out, which still fits
        // in the padding of 4.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(previewRect.adjusted(-2, -2, 2, 2), kCornerRadius + 2, kCornerRadius + 2);
    }

    const int lineHeight = QFontMetrics(font()).lineSpacing();
    const QRectF nameRect(previewRect.left(), previewRect.bottom() + previewPadding + 2, size_.width(),
                          lineHeight * kNameLines);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.save();
    // A name that needs more than two lines is cut off here; the tooltip still has it whole.
    painter.setClipRect(nameRect);
    painter.drawText(nameRect, template_.name, option);
    painter.restore();
}

} // namespace vantle
