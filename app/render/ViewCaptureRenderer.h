// Draws a slide's layout once into a picture (the slide image) together with the frames
// of its elements, then composes that picture element by element into frames: each
// element with its own opacity, over the slide's background image and the design's
// coloured areas. The capture is CPU work with QPainter; a composition is a list of quads
// that QPainter draws here or the slide texture draws on the GPU. The owner decides on
// which thread (the slide scenes use the slide queue).
#pragma once

#include "app/model/SlideContentMode.h"
#include "app/render/CapturedElementIdentifier.h"
#include "app/render/SlideDesignSnapshot.h"
#include "app/render/SlideLayoutView.h"
#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include <map>
#include <optional>
#include <vector>

namespace vantle {

class ViewCaptureRenderer {
public:
    using Opacities = std::map<CapturedElementIdentifier, float>;

    // Captures once. `size` in pixels; `scale` pixels per layout point (the content is
    // laid out at size / scale points, so one layout gives the whole picture).
    ViewCaptureRenderer(SlideLayoutView content, QSize size = QSize(1920, 1080), double scale = 5.0);

    // Lays the content out and draws it again (after the content changed).
    void renderSlideTexture();
    void setContent(SlideLayoutView content);

    const SlideLayoutView& content() const { return content_; }
    const QImage& slideImage() const { return slideImage_; }
    // Element frames in pixels of the slide image, origin top left.
    const CapturedFrames& capturedFrames() const { return capture_.frames(); }
    QSize size() const { return size_; }

    // One step of a composition, in drawing order: a picture (the background image or a
    // part of the slide image) at an opacity, or an area of one colour.
    struct Quad {
        enum class Source { background, slide, colour };
        Source source = Source::slide;
        QRectF rect;            // where, in pixels of the target; the background may overhang
        float opacity = 1;      // pictures
        QColor colour;          // areas, its alpha already scaled by what the area frames
    };
    // What to draw, over what the target already holds: the background image at the
    // background's opacity (0 when the map has none), the design's areas, then every
    // captured element cut from the slide image at its opacity (1 when the map has none).
    // A slide quad takes the part of the slide image under its own rectangle.
    std::vector<Quad> composition(const std::optional<QImage>& backgroundImage, SlideContentMode backgroundMode,
                                  const Opacities& opacities, const SlideDesignSnapshot& design) const;
    // Draws a composition with `painter` (a target of `size()` pixels).
    void draw(QPainter& painter, const std::vector<Quad>& quads, const std::optional<QImage>& backgroundImage) const;

    // composition() drawn into `target` after clearing it to transparent. Refuses (false, target
    // untouched) anything but a BGRA frame of `size()`; rows follow the frame's stride.
    bool drawCapturedElements(PixelBuffer& target, const std::optional<QImage>& backgroundImage,
                              SlideContentMode backgroundMode, const Opacities& opacities,
                              const SlideDesignSnapshot& design) const;

    // Where a picture of `image` size goes in `in`: whole and centred (fit), or covering
    // and centred (fill; the overflow is clipped by the target).
    static QRectF aspectFitRect(QSizeF image, QSizeF in);
    static QRectF aspectFillRect(QSizeF image, QSizeF in);

    // A painter-ready view of a BGRA frame's memory; a null image for other frames.
    static QImage imageOver(PixelBuffer& frame);

private:
    SlideLayoutView content_;
    QSize size_;
    double scale_;
    CapturedSlideLayout capture_;
    QImage slideImage_;
};

} // namespace vantle
