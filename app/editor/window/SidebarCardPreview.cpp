/*
 * Paints a card in layers and keeps the widget showing it up to date. paint is static and needs no
 * widget: it asks the other static helpers for the thumbnail's file, the silhouette's side and the
 * number, and draws from the back to the front. The widget adds the repaint triggers and the
 * variant with the number beside the face. Changes inside the slide travel through the card:
 * followSlide emits them again as the card's own signals, and those schedule the repaint.
 */
#include "app/editor/window/SidebarCardPreview.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/render/SlideLayoutView.h"
#include "app/render/SlideSnapshot.h"
#include "app/shell/SystemSymbol.h"
#include "app/sources/MediaThumbnails.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vantle {

namespace {

// The largest rectangle of the given width-to-height ratio inside `space`, centred. The full width
// is tried first: for 320 x 100 at 16:9 the height would be 180, so the height becomes 100 and the
// width about 178. The ratio must be above zero.
QRectF fitted(const QRectF& space, double ratio)
{
    double w = space.width();
    double h = w / ratio;
    if (h > space.height()) {
        h = space.height();
        w = h * ratio;
    }
    return {space.x() + (space.width() - w) / 2, space.y() + (space.height() - h) / 2, w, h};
}

// The "person.fill" symbol of height `size` with its left edge at x; drawn by hand when
// the icon theme has no such symbol.
void paintSilhouette(QPainter& painter, double x, double top, double size)
{
    const QIcon symbol = SystemSymbol::icon(QStringLiteral("person.fill"));
    if (!symbol.isNull()) {
        symbol.paint(&painter, QRectF(x, top, size, size).toAlignedRect());
        return;
    }
    QPainterPath person;
    // For a size of 100 the head is a circle 36 wide starting 8 below the top, and the body spans
    // 18 to 82 across and 50 to 92 down. The fill is plain white; the faintness comes from the
    // opacity the caller has set.
    const double head = size * 0.36;
    person.addEllipse(QRectF(x + (size - head) / 2, top + size * 0.08, head, head));
    QPainterPath body;
    body.addRoundedRect(QRectF(x + size * 0.18, top + size * 0.5, size * 0.64, size * 0.42), size * 0.2, size * 0.2);
    painter.fillPath(person.united(body), Qt::white);
}

// The card number in bold at a third of the height of `box` (the face's; smaller when it
// would not fit the width of `box`), half opaque, at the top of `box`.
void paintNumber(QPainter& painter, const QRectF& box, Qt::Alignment horizontal, const QColor& color,
                 const QString& number)
{
    painter.save();
    QFont font = painter.font();
    font.setBold(true);
    // A pixel size must be above zero, hence the lower bound for very small boxes.
    font.setPixelSize(std::max(1, int(box.height() / 3)));
    const int advance = QFontMetrics(font).horizontalAdvance(number);
    // Scales the font by the ratio of widths: a number 52 wide at 36 pixels in a box 26 wide is
    // drawn at 18 pixels.
    if (advance > box.width() && advance > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * box.width() / advance)));
    painter.setFont(font);
    painter.setOpacity(0.5);
    painter.setPen(color);
    painter.drawText(box, horizontal | Qt::AlignTop, number);
    painter.restore();
}

} // namespace

SidebarCardPreview::SidebarCardPreview(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), card_(std::move(card))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth only when the size policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(card_.get(), &ObservableObject::changed, this, qOverload<>(&QWidget::update));
    // The sink hands over the new slide before the card stores it.
    card_->slide.sink(this, [this](const std::shared_ptr<Slide>& slide) { followSlide(slide); });
    followSlide(card_->slide.get());
    // The number depends on the card's place in the script, so a change there needs a repaint too.
    if (doc_) connect(doc_->script().get(), &ObservableObject::changed, this, qOverload<>(&QWidget::update));
}

void SidebarCardPreview::followSlide(const std::shared_ptr<Slide>& slide)
{
    // Keeps the present connection when the same slide is handed over again.
    if (followed_ == slide.get() && slideConnection_) return;
    disconnect(slideConnection_);
    followed_ = slide.get();
    // A change inside the slide counts as a change of the card, for every view of the card.
    if (slide)
        slideConnection_ = connect(slide.get(), &ObservableObject::willChange, card_.get(), [card = card_.get()] {
            // The card is the connection's context object, so the connection ends with it and the
            // captured pointer is not used afterwards. Sending changed before the slide has stored
            // its new value does no harm to this widget: update() only schedules the painting,
            // which reads the model later.
            emit card->willChange();
            emit card->changed();
        });
}

int SidebarCardPreview::cardNumber(const TarquelleDoc& doc, const Card& card)
{
    const auto& cards = doc.script()->cards();
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (card.hasSameID(cards[i].get())) return int(i) + 1;
    return 1;
}

// The side is opposite to the layout's name: SlideLayout::left puts the silhouette on the right.
// Without a slide, or in other layouts, it stands in the middle.
Qt::Alignment SidebarCardPreview::silhouetteAlignment(const Card& card)
{
    const auto& slide = card.slide.get();
    if (!slide) return Qt::AlignHCenter;
    switch (slide->layout.get()) {
    case SlideLayout::left: return Qt::AlignRight;
    case SlideLayout::right: return Qt::AlignLeft;
    default: return Qt::AlignHCenter;
    }
}

std::optional<QString> SidebarCardPreview::thumbnailFilename(const Card& card)
{
    const auto& slide = card.slide.get();
    if (!slide) return std::nullopt;
    if (const auto& background = slide->backgroundImageFilename.get()) return background;
    if (const auto& item = slide->mediaItem.get()) return item->filename.get();
    return std::nullopt;
}

void SidebarCardPreview::paint(QPainter& painter, const QRectF& rect, const TarquelleDoc& doc, const Card& card,
                               bool withNumber)
{
    const QRectF box = fitted(rect, aspectRatio);
    const double w = box.width();
    const double h = box.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath face;
    face.addRoundedRect(box, 5, 5);
    painter.fillPath(face, Qt::black);

    if (const auto name = thumbnailFilename(card)) {
        const auto thumbnail = MediaThumbnails::loadThumbnail(doc.container(), doc.inMemoryIdentifier(), *name,
                                                              QSizeF(thumbnailSize));
        // An empty image would make the ratio below divide by zero.
        if (thumbnail && !thumbnail->isNull()) {
            const QRectF target = fitted(QRectF(box.topLeft(), QSizeF(w, h)), double(thumbnail->width()) / thumbnail->height());
            // Only the fitted size is used; the image stays at the top left. A 4:3 thumbnail in a
            // 192 x 108 face covers 144 x 108 and leaves 48 black on the right.
            painter.drawImage(QRectF(box.topLeft(), target.size()), *thumbnail);
        }
    }

    painter.setOpacity(0.25);
    const Qt::Alignment align = silhouetteAlignment(card);
    // The silhouette is a square of the face's height: in a face 192 x 108 its left edge is at 0,
    // 42 or 84 from the face's left.
    const double x = align == Qt::AlignLeft ? box.left() : align == Qt::AlignRight ? box.right() - h : box.left() + (w - h) / 2;
    paintSilhouette(painter, x, box.top(), h);
    painter.setOpacity(1.0);

    if (const auto& slide = card.slide.get()) {
        // Slide coordinates are 1920 wide, so a face 192 wide draws them at a scale of 0.1.
        const SlideLayoutView view(SlideSnapshot::make(*slide, &doc), w / slideWidth);
        painter.save();
        painter.translate(box.topLeft());
        // Set after the translation, hence in coordinates that start at the face's corner.
        painter.setClipRect(QRectF(0, 0, w, h));
        view.render(painter, 1.0, nullptr);
        painter.restore();
    }

    if (withNumber) paintNumber(painter, box, Qt::AlignLeft, Qt::white, QString::number(cardNumber(doc, card)));
    painter.restore();
}

void SidebarCardPreview::setNumberBeside(bool beside)
{
    numberBeside_ = beside;
    update();
}

QRectF SidebarCardPreview::previewRect() const
{
    // A widget 222 x 108 with the number beside it gives a face 192 x 108 that starts at x = 30.
    return fitted(QRectF(rect()).adjusted(numberBeside_ ? numberGutter : 0, 0, 0, 0), aspectRatio);
}

void SidebarCardPreview::paintEvent(QPaintEvent*)
{
    if (!doc_) return;
    QPainter painter(this);
    if (!numberBeside_) {
        paint(painter, QRectF(rect()), *doc_, *card_);
        return;
    }
    const QRectF face = previewRect();
    // The number is left out here because it is drawn in the gutter below. The gutter is measured
    // from the face, which may stand further right than 30 when it is centred in a wide widget.
    paint(painter, face, *doc_, *card_, false);
    // Right-aligned against the face, at the face's top.
    const QRectF gutter(face.left() - numberGutter, face.top(), numberGutter - 4, face.height());
    paintNumber(painter, gutter, Qt::AlignRight, palette().color(QPalette::WindowText),
                QString::number(cardNumber(*doc_, *card_)));
}

} // namespace vantle
