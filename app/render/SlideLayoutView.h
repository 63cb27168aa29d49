// Lays out one slide on its 1920 x 1080 design canvas and draws it: the fragments placed
// as the slide's layout says, in the document's font and design, long text shrunk to
// fit. Every drawn fragment reports its frame under its own element identifier, so the
// capture renderer can cut each element out of the picture and fade it alone.
//
// Works from a snapshot only and touches no shared state, so it runs on any thread.
#pragma once

#include "app/render/CapturedSlideLayout.h"
#include "app/render/SlideSnapshot.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <memory>
#include <optional>

namespace vantle {

class SlideLayoutView {
public:
    static constexpr double designWidth = 1920;
    static constexpr double designHeight = 1080;
    static constexpr double defaultLayoutScale = 0.2;

    // `layoutScale`: points per design unit; none gives the default 0.2 (384 x 216 points).
    explicit SlideLayoutView(std::shared_ptr<const SlideSnapshot> slide,
                             std::optional<double> layoutScale = std::nullopt);

    double layoutScale() const { return layoutScale_; }
    // The canvas in points.
    QSizeF size() const { return {designWidth * layoutScale_, designHeight * layoutScale_}; }
    const std::shared_ptr<const SlideSnapshot>& slide() const { return slide_; }

    // Lays the slide out and draws it with `renderScale` pixels per point onto `painter`,
    // whose origin is the canvas's top left. Element frames go to `capture` in points
    // (the capture applies its own scale); with no capture nothing is recorded.
    void render(QPainter& painter, double renderScale, CapturedSlideLayout* capture) const;
    // The same into a new transparent picture of the canvas size times `renderScale`.
    QImage renderImage(double renderScale, CapturedSlideLayout* capture) const;

private:
    std::shared_ptr<const SlideSnapshot> slide_;
    double layoutScale_;
};

} // namespace vantle
