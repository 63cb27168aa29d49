/*
 * Renders a slide's content once into a transparent image, then builds frames out of rectangles of
 * that image, so that elements can fade separately without a new layout. composition() turns the
 * captured element frames and the caller's opacities into a list of quads in painting order,
 * background first. draw() paints such a list with QPainter, and drawCapturedElements() does both
 * steps into a pixel buffer. Quads refer to places in the current slide image, so a list made
 * before setContent() must be made again after it.
 */
#include "app/render/ViewCaptureRenderer.h"

#include <QColor>

#include <algorithm>

namespace vantle {

namespace {

QColor colourOf(const SlideDesignColor& c, float opacity)
{
    // The opacity is folded into the alpha, so a colour with alpha 0.5 at opacity 0.5 is painted
    // at 0.25. Quads that use this colour therefore carry an opacity of 1; otherwise the fade
    // would count twice.
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha) * opacity);
}

} // namespace

ViewCaptureRenderer::ViewCaptureRenderer(SlideLayoutView content, QSize size, double scale)
    : content_(std::move(content)), size_(size), scale_(scale), capture_(scale)
{
    renderSlideTexture();
}

void ViewCaptureRenderer::setContent(SlideLayoutView content)
{
    content_ = std::move(content);
    renderSlideTexture();
}

void ViewCaptureRenderer::renderSlideTexture()
{
    QImage image(size_, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels. Clearing it to transparent also lets backgrounds
    // and colour areas show between the glyphs and around pictures.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Passing capture_ along makes the same pass that paints the elements record them, so image
    // and frames come from one layout.
    content_.render(painter, scale_, &capture_);
    painter.end();
    slideImage_ = std::move(image);
}

QRectF ViewCaptureRenderer::aspectFitRect(QSizeF image, QSizeF in)
{
    const double a = image.width() / image.height();
    const double r = in.width() / in.height();
    // A picture wider than the area takes the full width, a narrower one the full height, and the
    // rest is split evenly. In 1920 x 1080, a 2:1 picture becomes 1920 x 960 at y 60, and a 4:3
    // picture 1440 x 1080 at x 240. Both heights must be above zero.
    if (r < a) return {0, (in.height() - in.width() / a) / 2, in.width(), in.width() / a};
    return {(in.width() - a * in.height()) / 2, 0, a * in.height(), in.height()};
}

QRectF ViewCaptureRenderer::aspectFillRect(QSizeF image, QSizeF in)
{
    const double a = image.width() / image.height();
    const double r = in.width() / in.height();
    // The cases of aspectFitRect() swapped, so the picture covers the area and its rectangle may
    // start at a negative offset: a 4:3 picture in 1920 x 1080 becomes 1920 x 1440 at y -180.
    if (r < a) return {(in.width() - a * in.height()) / 2, 0, a * in.height(), in.height()};
    return {0, (in.height() - in.width() / a) / 2, in.width(), in.width() / a};
}

std::vector<ViewCaptureRenderer::Quad> ViewCaptureRenderer::composition(const std::optional<QImage>& backgroundImage,
                                                                         SlideContentMode backgroundMode,
                                                                         const Opacities& opacities,
                                                                         const SlideDesignSnapshot& design) const
{
    // The caller chooses what a missing entry means: the background stays hidden until it is given
    // an opacity, while elements are fully shown unless told otherwise. Values outside 0 to 1 are
    // clamped.
    const auto opacityOf = [&](const CapturedElementIdentifier& id, float absent) {
        const auto it = opacities.find(id);
        return it == opacities.end() ? absent : std::clamp(it->second, 0.0f, 1.0f);
    };
    std::vector<Quad> quads;

    if (backgroundImage && !backgroundImage->isNull()) {
        const float opacity = opacityOf(CapturedElementIdentifier::background(), 0);
        if (opacity > 0) {
            const QSizeF imageSize = backgroundImage->size();
            const QRectF rect = backgroundMode == SlideContentMode::fill ? aspectFillRect(imageSize, size_)
                                                                          : aspectFitRect(imageSize, size_);
            quads.push_back({Quad::Source::background, rect, opacity, {}});
        }
    }

    // The design's areas take the design's colour and fade with what they frame, so a
    // hidden bullet has no area yet and a fading slide takes its areas along.
    const bool coloured = design.backgroundColor.has_value();
    if (coloured && design.backgroundStyle == SlideDesignBackgroundStyle::union_) {
        QRectF united;
        float strongest = 0;
        for (const auto& [id, rect] : capturedFrames()) {
            const float opacity = opacityOf(id, 1);
            // Hidden elements do not widen the shared area, so it grows as bullets appear. The
            // area is as strong as its most visible element: opacities of 0.2 and 0.7 give 0.7.
            if (opacity <= 0) continue;
            united = united.isNull() ? rect : united.united(rect);
            strongest = std::max(strongest, opacity);
        }
        if (!united.isNull()) {
            // The padding is given at the design width and scaled to the output: at half that
            // width, 40 becomes 20 pixels.
            const double padding = design.padding * size_.width() / SlideLayoutView::designWidth;
            quads.push_back({Quad::Source::colour, united.adjusted(-padding, -padding, padding, padding), 1,
                             colourOf(*design.backgroundColor, strongest)});
        }
    }

    for (const auto& [id, rect] : capturedFrames()) {
        const float opacity = opacityOf(id, 1);
        if (opacity <= 0) continue;
        // The area is added just before its own text, so the text is painted over it. Only text
        // fragments get one, and it has exactly the captured rectangle, without the design's
        // padding.
        if (coloured && id.fragmentType == CapturedFragmentType::text
            && design.backgroundStyle == SlideDesignBackgroundStyle::individual)
            quads.push_back({Quad::Source::colour, rect, 1, colourOf(*design.backgroundColor, opacity)});
        quads.push_back({Quad::Source::slide, rect, opacity, {}});
    }
    return quads;
}

void ViewCaptureRenderer::draw(QPainter& painter, const std::vector<Quad>& quads,
                               const std::optional<QImage>& backgroundImage) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const Quad& quad : quads) {
        switch (quad.source) {
        case Quad::Source::background:
            if (!backgroundImage) break;
            // A filling background can reach beyond the slide's area and would otherwise spill
            // over a larger surface. The clip is lifted again so that it does not apply to the
            // quads that follow.
            painter.setClipRect(QRect(QPoint(0, 0), size_));
            painter.setOpacity(quad.opacity);
            painter.drawImage(quad.rect, *backgroundImage);
            painter.setClipping(false);
            break;
        case Quad::Source::colour:
            // Resets what an earlier quad may have left on the painter, since the colour already
            // contains its fade.
            painter.setOpacity(1);
            painter.fillRect(quad.rect, quad.colour);
            break;
        case Quad::Source::slide:
            painter.setOpacity(quad.opacity);
            // Source and destination are the same rectangle, so each element lands where it was
            // rendered, at its original size.
            painter.drawImage(quad.rect, slideImage_, quad.rect);
            break;
        }
    }
    painter.restore();
}

// The returned image borrows the frame's memory and does not own it, so it must not outlive the
// frame. Other formats give a null image.
QImage ViewCaptureRenderer::imageOver(PixelBuffer& frame)
{
    if (frame.format() != PixelFormat::BGRA) return {};
    // Premultiplied ARGB32 is B, G, R, A in memory on the little-endian machines we run on.
    return QImage(frame.planeData(0), frame.width(), frame.height(), frame.bytesPerRow(0),
                  QImage::Format_ARGB32_Premultiplied);
}

bool ViewCaptureRenderer::drawCapturedElements(PixelBuffer& target, const std::optional<QImage>& backgroundImage,
                                               SlideContentMode backgroundMode, const Opacities& opacities,
                                               const SlideDesignSnapshot& design) const
{
    // Quads are in pixels of size_, so a target of another size is refused before any of its
    // pixels are touched.
    if (target.format() != PixelFormat::BGRA || target.width() != size_.width() || target.height() != size_.height())
        return false;
    QImage image = imageOver(target);
    // Removes what the buffer held before, since the quads blend over the existing pixels and need
    // not cover the whole frame.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, composition(backgroundImage, backgroundMode, opacities, design), backgroundImage);
    return true;
}

} // namespace vantle
