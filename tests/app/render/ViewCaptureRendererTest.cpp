/*
 * Composes captured slide elements, design areas and a background picture into a frame and reads
 * single pixels to see what was drawn where. The renderer captures the slide once in the fixture,
 * and each draw then varies opacities, design or content mode over that same capture. Sample
 * points are derived from the captured element frames, so the tests do not depend on exact text
 * positions. Placement arithmetic and the refusal of unsuitable frames are checked as well.
 */
#include "app/render/ViewCaptureRenderer.h"

#include "SlideTestSupport.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using namespace vantle::test;

// Each call converts the whole frame, which suits single samples; the loops below convert once and
// keep the image.
QRgb at(const PixelBuffer& frame, int x, int y) { return frame.toImage().pixel(x, y); }

class ViewCaptureRendererTest : public ::testing::Test {
protected:
    // Three text elements; the union style has no shadows, so frames hold only the text.
    void SetUp() override
    {
        document = makeDocument(std::make_shared<SlideDesign>(QStringLiteral("Plain"), std::nullopt,
                                                              SlideDesignBackgroundStyle::union_));
        slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("Title"), 1), E::bullet(QStringLiteral("One")),
                                              E::bullet(QStringLiteral("Two"))});
        renderer = std::make_unique<ViewCaptureRenderer>(SlideLayoutView(SlideSnapshot::make(*slide, document.get())));
        frame = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
    }

    SlideDesignSnapshot coloured(SlideDesignBackgroundStyle style) const
    {
        // Opaque blue lets area pixels be compared exactly. The padding of 40 sets how far the
        // union area should reach beyond the elements.
        return {style, SlideDesignColor{0, 0, 1, 1}, 40};
    }

    // A pixel of the element's frame not covered by its text.
    static QPoint gapIn(const QRectF& r) { return r.toRect().topLeft() + QPoint(1, 1); }

    std::shared_ptr<TarquelleDoc> document;
    std::shared_ptr<Slide> slide;
    std::unique_ptr<ViewCaptureRenderer> renderer;
    PixelBufferRef frame;
};

TEST_F(ViewCaptureRendererTest, EmptyOpacityMapDrawsEveryElementAndNoBackground)
{
    ASSERT_EQ(renderer->capturedFrames().size(), 3u);
    // In fill mode this picture would cover the whole frame, so a single corner pixel tells
    // whether it was drawn.
    QImage background(100, 100, QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::red);
    ASSERT_TRUE(renderer->drawCapturedElements(*frame, background, SlideContentMode::fill, {},
                                               SlideDesignSnapshot{}));
    const QImage out = frame->toImage();
    EXPECT_EQ(qAlpha(out.pixel(5, 5)), 0) << "background drawn at opacity 0";
    // The composition reproduces the slide picture exactly inside every frame.
    for (const auto& [id, rect] : renderer->capturedFrames()) {
        // QRect::bottom() is the last row itself, so the < in the loops leaves that row and the
        // last column out. Steps of 2 test about a quarter of the pixels, comparing alpha alone
        // with a slack of 2.
        const QRect r = rect.toRect();
        int differing = 0;
        for (int y = r.top(); y < r.bottom(); y += 2)
            for (int x = r.left(); x < r.right(); x += 2)
                differing += std::abs(qAlpha(out.pixel(x, y)) - qAlpha(renderer->slideImage().pixel(x, y))) > 2;
        EXPECT_EQ(differing, 0) << id.debugName().toStdString();
    }
}

TEST_F(ViewCaptureRendererTest, OpacitiesScaleEachElement)
{
    ViewCaptureRenderer::Opacities opacities;
    // With an empty map everything would show, so each element needs its own zero before one is
    // raised.
    for (const auto& entry : renderer->capturedFrames()) opacities[entry.first] = 0;
    const auto& [hiddenId, hiddenRect] = *renderer->capturedFrames().begin();
    opacities[hiddenId] = 0.5f;
    ASSERT_TRUE(renderer->drawCapturedElements(*frame, std::nullopt, SlideContentMode::fit, opacities, {}));
    const QImage out = frame->toImage();
    int maxAlpha = 0;
    const QRect r = hiddenRect.toRect();
    for (int y = r.top(); y < r.bottom(); ++y)
        for (int x = r.left(); x < r.right(); ++x) maxAlpha = std::max(maxAlpha, qAlpha(out.pixel(x, y)));
    // Opaque text at 0.5 has an alpha of 127.5. The maximum is taken because the softened edges of
    // letters are lower.
    EXPECT_NEAR(maxAlpha, 128, 3);
    // The remaining elements, all at 0, must leave nothing; every third pixel each way is sampled.
    for (auto it = std::next(renderer->capturedFrames().begin()); it != renderer->capturedFrames().end(); ++it) {
        const QRect hidden = it->second.toRect();
        for (int y = hidden.top(); y < hidden.bottom(); y += 3)
            for (int x = hidden.left(); x < hidden.right(); x += 3) ASSERT_EQ(qAlpha(out.pixel(x, y)), 0);
    }
}

TEST_F(ViewCaptureRendererTest, DesignAreasTakeTheDesignColourAndSkipHiddenElements)
{
    const auto& frames = renderer->capturedFrames();
    auto first = frames.begin();
    auto last = std::prev(frames.end());

    // Union: one area around the visible elements, grown by the padding.
    ViewCaptureRenderer::Opacities opacities{{last->first, 0.0f}};
    ASSERT_TRUE(renderer->drawCapturedElements(*frame, std::nullopt, SlideContentMode::fit, opacities,
                                               coloured(SlideDesignBackgroundStyle::union_)));
    // Subtracting (-2, 20) goes 2 right and 20 up, inside the 40 of padding but outside the
    // element.
    const QPoint aboveFirst = first->second.toRect().topLeft() - QPoint(-2, 20);
    EXPECT_EQ(at(*frame, aboveFirst.x(), aboveFirst.y()), qRgb(0, 0, 255)) << "padding of the union area";
    // 30 below the hidden element would still be within the padding if that element counted
    // towards the union.
    const QPoint belowHidden = last->second.toRect().bottomLeft() + QPoint(2, 30);
    EXPECT_EQ(qAlpha(at(*frame, belowHidden.x(), belowHidden.y())), 0) << "hidden bullet has no area";

    // Individual: exactly the element frames.
    ASSERT_TRUE(renderer->drawCapturedElements(*frame, std::nullopt, SlideContentMode::fit, {},
                                               coloured(SlideDesignBackgroundStyle::individual)));
    const QPoint gap = gapIn(first->second);
    EXPECT_EQ(at(*frame, gap.x(), gap.y()), qRgb(0, 0, 255));
    // This point was blue after the union draw. It is clear now, so individual areas ignore the
    // padding and each draw starts from an empty frame.
    EXPECT_EQ(qAlpha(at(*frame, aboveFirst.x(), aboveFirst.y())), 0);

    // Transparent style, or no colour: no areas.
    for (const SlideDesignSnapshot& plain :
         {coloured(SlideDesignBackgroundStyle::transparent), SlideDesignSnapshot{SlideDesignBackgroundStyle::union_, {}, 40}}) {
        ASSERT_TRUE(renderer->drawCapturedElements(*frame, std::nullopt, SlideContentMode::fit, {}, plain));
        EXPECT_EQ(qAlpha(at(*frame, gap.x(), gap.y())), 0);
    }
}

TEST_F(ViewCaptureRendererTest, BackgroundPlacement)
{
    const QSizeF square(1000, 1000);
    const QSizeF slideSize(1920, 1080);
    // Fitting takes the smaller scale: min(1.92, 1.08) gives 1080 x 1080 with 420 left on each
    // side. Filling takes the larger, giving 1920 x 1920 and running 420 over at top and bottom.
    EXPECT_EQ(ViewCaptureRenderer::aspectFitRect(square, slideSize), QRectF(420, 0, 1080, 1080));
    EXPECT_EQ(ViewCaptureRenderer::aspectFillRect(square, slideSize), QRectF(0, -420, 1920, 1920));
    const QSizeF wide(4000, 1000);
    // For 4000 x 1000 the scales are 0.48 and 1.08, so the fitted picture starts at y 300 and the
    // filling one at x -1200.
    EXPECT_EQ(ViewCaptureRenderer::aspectFitRect(wide, slideSize), QRectF(0, (1080 - 480) / 2.0, 1920, 480));
    EXPECT_EQ(ViewCaptureRenderer::aspectFillRect(wide, slideSize), QRectF((1920 - 4320) / 2.0, 0, 4320, 1080));

    QImage background(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    background.fill(Qt::red);
    // The background needs its own entry, since one that is missing from the map is drawn at
    // opacity 0.
    const ViewCaptureRenderer::Opacities shown{{CapturedElementIdentifier::background(), 1.0f}};
    ASSERT_TRUE(renderer->drawCapturedElements(*frame, background, SlideContentMode::fit, shown, {}));
    // The fitted square spans x 420 to 1500, so 400 is just outside it and 1480 just inside.
    EXPECT_EQ(qAlpha(at(*frame, 400, 500)), 0);
    EXPECT_EQ(at(*frame, 1480, 1000), qRgb(255, 0, 0));
}

TEST_F(ViewCaptureRendererTest, RefusesFramesOfAnotherShapeAndHonoursStride)
{
    // 640 x 360 has the same aspect as the slide, so a matching aspect is not enough; the size
    // must be the renderer's own. The green pixel shows that a refused frame is left untouched.
    const PixelBufferRef small = PixelBuffer::create({PixelFormat::BGRA, 640, 360});
    small->fill(0xff00ff00);
    EXPECT_FALSE(renderer->drawCapturedElements(*small, std::nullopt, SlideContentMode::fit, {}, {}));
    EXPECT_EQ(small->toImage().pixel(0, 0), qRgb(0, 255, 0));
    // Here the size is right and the format is the reason for the refusal.
    const PixelBufferRef nv12 = PixelBuffer::create({PixelFormat::NV12, 1920, 1080});
    EXPECT_FALSE(renderer->drawCapturedElements(*nv12, std::nullopt, SlideContentMode::fit, {}, {}));

    // Rows of a frame may be longer than 4 x width; the picture must not shear.
    const SlideDesignSnapshot individual = coloured(SlideDesignBackgroundStyle::individual);
    ViewCaptureRenderer odd(SlideLayoutView(SlideSnapshot::make(*slide, document.get())), QSize(1001, 563), 5.0 * 1001 / 1920);
    const PixelBufferRef padded = PixelBuffer::create({PixelFormat::BGRA, 1001, 563});
    // Without padding after the 4004 bytes of pixels this part would prove nothing, so the longer
    // row is asserted first.
    ASSERT_GT(padded->bytesPerRow(0), 4 * 1001);
    ASSERT_TRUE(odd.drawCapturedElements(*padded, std::nullopt, SlideContentMode::fit, {}, individual));
    const QRectF box = odd.capturedFrames().begin()->second;
    const QImage out = padded->toImage();
    // Rows read at the wrong length shift the picture a little more with each row, so the foot of
    // the box is sampled: 1 pixel inside its left edge must be blue and 2 outside must be clear.
    EXPECT_EQ(out.pixel(int(box.left()) + 1, int(box.bottom()) - 1), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(out.pixel(int(box.left()) - 2, int(box.bottom()) - 1)), 0);
}

} // namespace
} // namespace vantle
