/*
 * Draws slides into images through SlideLayoutView and judges them by their pixels and by the
 * frame the view reports for each element. Nearly every test goes through render(), which takes a
 * snapshot of slide and document, draws it at five times the layout size and collects the frames.
 * Stored reference images pin down the overall look. The placement tests compute expected edges
 * from the 1920 by 1080 canvas, and the font tests compare drawn images with each other, so they
 * need no references.
 */
#include "app/render/SlideLayoutView.h"

#include "SlideTestSupport.h"
#include "app/render/SlideFont.h"
#include "tests/support/ImageComparison.h"
#include "tests/support/TestSupport.h"

#include <QFontInfo>
#include <QPainter>

#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using namespace vantle::test;

// The frames are in pixels of `image`, so a test can hold the two against each other without
// converting.
struct Rendered {
    QImage image;
    CapturedFrames frames;
};

// `document` may be null, in which case the slide is drawn without one. The slide and document are
// read when the snapshot is made, so settings of the document must be in place before this call.
Rendered render(const Slide& slide, const TarquelleDoc* document)
{
    // The same factor of 5 goes to the capture and to renderImage: it keeps the reported frames in
    // the image's pixels. The capture is filled while the image is drawn, so its frames are read
    // only afterwards.
    CapturedSlideLayout capture(5);
    SlideLayoutView view(SlideSnapshot::make(slide, document));
    Rendered result;
    result.image = view.renderImage(5, &capture);
    result.frames = capture.frames();
    return result;
}

// White text on transparent is hard to judge: references are stored over a grey ground.
QImage onGround(const QImage& slide)
{
    QImage ground(slide.size(), QImage::Format_ARGB32_Premultiplied);
    ground.fill(QColor(90, 110, 130));
    QPainter painter(&ground);
    painter.drawImage(0, 0, slide);
    // Painting is ended before the image is handed on, so that no painter is still active on it.
    painter.end();
    return ground;
}

// An empty colour gives a design that has a style but no colour, which differs from passing no
// design at all.
std::shared_ptr<SlideDesign> design(SlideDesignBackgroundStyle style, std::optional<SlideDesignColor> colour)
{
    return std::make_shared<SlideDesign>(QStringLiteral("Test"), colour, style);
}

// Long enough to go beyond the narrow column and wrap. One test repeats it six times to force the
// text to shrink.
const QString longTitle = QStringLiteral(
    "A title far too long for one slide, which keeps going with many more words than any sensible speaker would "
    "put on a slide, so that the layout has to shrink it until all of it fits into the space of the canvas");

// `name` both labels a failure and selects the stored reference, so renaming a case needs its
// reference renamed too. A null design leaves the document without one. `darkText` comes last and
// has a default, so that most rows can leave it out.
struct GoldenCase {
    const char* name;
    SlideLayout layout;
    QList<SlideFragmentElement> elements;
    std::shared_ptr<SlideDesign> design;
    bool darkText = false;
};

TEST(SlideLayoutViewTest, LayoutsMatchReferences)
{
    const SlideQuotation quotation{QStringLiteral("Simplicity is prerequisite for reliability."),
                                   QStringLiteral("Edsger Dijkstra")};
    // The first six rows go through the layouts, the next five through kinds of content, and the
    // last two through the background styles. The row with the missing picture has a bullet after
    // it, to show that the elements that follow are still laid out.
    const GoldenCase cases[] = {
        {"layout-lower-third", SlideLayout::lowerThird,
         {E::title(QStringLiteral("Lower third"), 1), E::bullet(QStringLiteral("Name and role"))}, nullptr},
        {"layout-upper-third", SlideLayout::upperThird,
         {E::title(QStringLiteral("Upper third"), 1), E::image(QStringLiteral("picture.png"))}, nullptr},
        {"layout-left", SlideLayout::left,
         {E::title(QStringLiteral("Left layout"), 1), E::bullet(QStringLiteral("First point")),
          E::bullet(QStringLiteral("A second point that is long enough to wrap onto another line")),
          E::title(QStringLiteral("A level three heading"), 3)},
         nullptr},
        {"layout-right", SlideLayout::right,
         {E::title(QStringLiteral("Right layout"), 2), E::bullet(QStringLiteral("One")),
          E::bullet(QStringLiteral("Two"))},
         nullptr},
        {"layout-center", SlideLayout::center,
         {E::title(QStringLiteral("Centred"), 1), E::bullet(QStringLiteral("Bullets without marks")),
          E::footnote(QStringLiteral("A footnote at the end"))},
         nullptr},
        {"layout-full-screen", SlideLayout::fullScreenEphemeral, {E::title(QStringLiteral("Full screen text"), 1)},
         nullptr},
        {"long-title", SlideLayout::left, {E::title(longTitle, 1)}, nullptr},
        {"quotation", SlideLayout::left, {E::quotation(quotation)}, nullptr},
        {"table", SlideLayout::center,
         {E::title(QStringLiteral("Results"), 2),
          E::table({{QStringLiteral("Run"), QStringLiteral("Time"), QStringLiteral("Result")},
                    {QStringLiteral("1"), QStringLiteral("12 s"), QStringLiteral("pass")},
                    {QStringLiteral("2"), QStringLiteral("15 s"), QStringLiteral("fail")}})},
         nullptr},
        {"image", SlideLayout::left,
         {E::title(QStringLiteral("With a picture"), 1), E::image(QStringLiteral("picture.png"))}, nullptr},
        {"missing-image", SlideLayout::left,
         {E::title(QStringLiteral("Picture is missing"), 1), E::image(QStringLiteral("nowhere.png")),
          E::bullet(QStringLiteral("Still laid out"))},
         nullptr},
        {"dark-text-union", SlideLayout::left,
         {E::title(QStringLiteral("Dark text"), 1), E::bullet(QStringLiteral("On a light area"))},
         design(SlideDesignBackgroundStyle::union_, SlideDesignColor{1.0, 0.95, 0.7, 1.0}), true},
        {"individual", SlideLayout::right,
         {E::title(QStringLiteral("Boxes"), 1), E::bullet(QStringLiteral("One box per element"))},
         design(SlideDesignBackgroundStyle::individual, SlideDesignColor{0.1, 0.2, 0.5, 0.9})},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = makeDocument(c.design);
        const auto slide = makeSlide(c.layout, c.elements, c.darkText);
        const Rendered rendered = render(*slide, document.get());
        // The view's layout size of 384 by 216, drawn at a factor of 5, gives 1920 by 1080.
        EXPECT_EQ(rendered.image.size(), QSize(1920, 1080));
        expectMatchesGolden(onGround(rendered.image), QString::fromLatin1(c.name));
    }
}

// Union style without a colour: no areas, no shadow; every drawn pixel belongs to an
// element frame and every frame holds drawn pixels.
TEST(SlideLayoutViewTest, FramesAreWhereElementsAreDrawn)
{
    const auto document = makeDocument(design(SlideDesignBackgroundStyle::union_, std::nullopt));
    for (SlideLayout layout : allSlideLayouts) {
        SCOPED_TRACE(rawValue(layout).toStdString());
        const auto slide = makeSlide(layout, {E::title(QStringLiteral("Title"), 1), E::bullet(QStringLiteral("Bullet")),
                                              E::image(QStringLiteral("picture.png"))});
        const Rendered r = render(*slide, document.get());
        // One frame for each of the three elements. The assertion guards the loops below, which
        // would prove little with frames absent.
        ASSERT_EQ(r.frames.size(), 3u);
        for (const auto& [id, frame] : r.frames) {
            bool drawn = false;
            // Rounding outwards to whole pixels can reach past the image, and the intersection
            // keeps pixel() within its bounds.
            const QRect inside = frame.toAlignedRect() & r.image.rect();
            // Every second pixel is enough to find ink, and the search stops at the first one that
            // is more than half opaque.
            for (int y = inside.top(); y <= inside.bottom() && !drawn; y += 2)
                for (int x = inside.left(); x <= inside.right() && !drawn; x += 2)
                    drawn = qAlpha(r.image.pixel(x, y)) > 128;
            EXPECT_TRUE(drawn) << id.debugName().toStdString();
        }
        // The reverse check: ink outside all frames. Every third pixel is sampled, faint ones with
        // alpha below 64 are passed over as soft edges, and each frame is widened by 3 pixels for
        // glyphs that reach a little beyond it.
        int stray = 0;
        for (int y = 0; y < r.image.height(); y += 3)
            for (int x = 0; x < r.image.width(); x += 3) {
                if (qAlpha(r.image.pixel(x, y)) < 64) continue;
                bool inFrame = false;
                for (const auto& entry : r.frames) inFrame = inFrame || entry.second.adjusted(-3, -3, 3, 3).contains(x, y);
                stray += inFrame ? 0 : 1;
            }
        EXPECT_EQ(stray, 0);
    }
}

TEST(SlideLayoutViewTest, ElementsFollowTheLayoutsPlacement)
{
    const auto document = makeDocument();
    // Gives the rectangle around all element frames, so that the checks below judge the block as a
    // whole and not its single elements.
    const auto frameOf = [&](SlideLayout layout, QList<SlideFragmentElement> elements) {
        const auto slide = makeSlide(layout, elements);
        const Rendered r = render(*slide, document.get());
        QRectF all;
        for (const auto& entry : r.frames) all = all.isNull() ? entry.second : all.united(entry.second);
        return all;
    };
    const QList<SlideFragmentElement> text{E::title(QStringLiteral("Title"), 1), E::bullet(QStringLiteral("Bullet"))};
    // In image pixels: at the factor of 5 this is 8 units of the 384 by 216 layout.
    const double padding = 40;

    const QRectF left = frameOf(SlideLayout::left, text);
    EXPECT_NEAR(left.left(), padding, 1);
    // Half of the height of 1080: the left layout is centred from top to bottom.
    EXPECT_NEAR(left.center().y(), 540, 2);

    const QRectF right = frameOf(SlideLayout::right, text);
    // The right edge should lie at 1920 - 40 = 1880.
    EXPECT_NEAR(right.right(), 1920 - padding, 2);

    const QRectF centre = frameOf(SlideLayout::center, text);
    EXPECT_NEAR(centre.center().x(), 960, 2);
    EXPECT_NEAR(centre.center().y(), 540, 2);

    const QRectF lower = frameOf(SlideLayout::lowerThird, text);
    // The bottom edge should lie at 1080 - 40 = 1040, the same place as for the full-screen layout
    // below.
    EXPECT_NEAR(lower.bottom(), 1080 - padding, 2);
    const QRectF upper = frameOf(SlideLayout::upperThird, text);
    EXPECT_NEAR(upper.top(), padding, 2);
    const QRectF full = frameOf(SlideLayout::fullScreenEphemeral, text);
    EXPECT_NEAR(full.bottom(), 1080 - padding, 2);

    // The column is at most 0.4 of the width, except on full-screen slides.
    const QList<SlideFragmentElement> wide{E::title(longTitle, 1)};
    // 0.4 * 1920 = 768, with one pixel allowed for rounding. The full-screen width below must be
    // well above that, which shows that the limit is not applied there.
    EXPECT_LE(frameOf(SlideLayout::left, wide).width(), 768 + 1);
    EXPECT_GT(frameOf(SlideLayout::fullScreenEphemeral, wide).width(), 1200);
}

TEST(SlideLayoutViewTest, LongTitleShrinksIntoTheCanvas)
{
    const auto document = makeDocument();
    QString veryLong;
    // Six copies of the long title in one element, far more than the column holds at the normal
    // size.
    for (int i = 0; i < 6; ++i) veryLong += longTitle + QLatin1Char(' ');
    const auto slide = makeSlide(SlideLayout::left, {E::title(veryLong, 1)});
    const Rendered r = render(*slide, document.get());
    ASSERT_EQ(r.frames.size(), 1u);
    const QRectF frame = r.frames.begin()->second;
    // The text must stay between the paddings, from 40 to 1040, with one pixel allowed at either
    // end.
    EXPECT_GE(frame.top(), 40 - 1);
    EXPECT_LE(frame.bottom(), 1080 - 40 + 1);
}

TEST(SlideLayoutViewTest, MissingImageIsLoggedAndTakesNoSpace)
{
    // The capture has to exist before the slide is drawn, since the line is logged on the way.
    LogCapture log;
    const auto document = makeDocument();
    const auto slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("Title"), 1),
                                                     E::image(QStringLiteral("nowhere.png"))});
    const Rendered r = render(*slide, document.get());
    EXPECT_TRUE(log.contains(QStringLiteral("Could not find image named nowhere.png")));
    // The missing picture reports no frame at all, not an empty one, so the single frame left is
    // the title's.
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames.begin()->first.fragmentType, CapturedFragmentType::text);

    // Without a document every image is missing, and nothing fails.
    const Rendered alone = render(*slide, nullptr);
    EXPECT_EQ(alone.frames.size(), 1u);
}

TEST(SlideLayoutViewTest, CanvasFollowsTheLayoutScale)
{
    const auto snapshot = SlideSnapshot::make(*makeSlide(SlideLayout::left, {}), nullptr);
    // The size is 1920 by 1080 times the layout scale. 384 / 1920 = 0.2, so 0.2 is the scale when
    // none is given. The slide has no elements, so the size cannot come from its content.
    EXPECT_EQ(SlideLayoutView(snapshot).size(), QSizeF(384, 216));
    EXPECT_EQ(SlideLayoutView(snapshot, 1.0).size(), QSizeF(1920, 1080));
}

TEST(SlideLayoutViewTest, FrameIdentifiersUseTheFragmentsOwnIdAndIndex)
{
    const auto document = makeDocument();
    const auto slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("T"), 1),
                                                     E::image(QStringLiteral("picture.png"))});
    const Rendered r = render(*slide, document.get());
    for (const SlideFragment& fragment : slide->fragments()) {
        // The identifier is rebuilt from the slide's own fragments and must match the key in the
        // frame map exactly. Image fragments have a type of their own, and other kinds count as
        // text; the title and the picture cover both.
        const CapturedElementIdentifier id{fragment.id, CapturedGroupKey::fragment, fragment.index,
                                           fragment.element.kind() == E::Kind::image ? CapturedFragmentType::image
                                                                                     : CapturedFragmentType::text};
        EXPECT_TRUE(r.frames.contains(id)) << fragment.index;
    }
}

// A document's font name that is a face's PostScript name draws that face; a family name,
// or a name of a font the machine lacks, draws the family in bold.
TEST(SlideLayoutViewTest, TextIsDrawnInTheFaceTheDocumentNames)
{
    struct Case {
        const char* fontName;
        const char* family;   // none: the stand-in family() gives
        bool bold;
    };
    // The first and fourth names differ only by a space: "DejaVuSans" is a PostScript name and
    // gives the regular face, while "DejaVu Sans" is a family name and gives the bold one.
    const Case cases[] = {
        {"DejaVuSans", "DejaVu Sans", false},   {"DejaVuSans-Bold", "DejaVu Sans", true},
        {"DejaVuSerif", "DejaVu Serif", false}, {"DejaVu Sans", "DejaVu Sans", true},
        {"NoSuchFoundryFont-Light", nullptr, true},
    };
    const auto slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("Handgloves"), 1)});
    std::map<QString, QImage> drawn;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.fontName);
        SCOPED_TRACE(c.fontName);
        const auto document = makeDocument();
        // The name must be set before the snapshot is made, because the font is read from the
        // snapshot.
        document->configuration()->fontName.setSilently(name);
        const auto snapshot = SlideSnapshot::make(*slide, document.get());
        // QFontInfo tells which font was really found, whereas QFont would only repeat what was
        // asked for.
        const QFontInfo shown(SlideFont::font(snapshot->font, 100));
        EXPECT_EQ(shown.family(), c.family ? QString::fromLatin1(c.family) : SlideFont::family(name));
        EXPECT_EQ(shown.bold(), c.bold) << "weight " << shown.weight();
        EXPECT_EQ(shown.style(), QFont::StyleNormal);
        drawn[name] = render(*slide, document.get()).image;
    }
    // The book face takes clearly less ink than the bold one the family name draws.
    const qint64 book = whiteInk(drawn[QStringLiteral("DejaVuSans")]);
    const qint64 bold = whiteInk(drawn[QStringLiteral("DejaVuSans-Bold")]);
    // The margin of 15 percent makes sure that two different weights were drawn, not one face with
    // small differences in its edges.
    EXPECT_LT(double(book), 0.85 * double(bold));
    // The images must agree in every pixel, as the family name has to lead to the very same bold
    // face.
    EXPECT_EQ(drawn[QStringLiteral("DejaVu Sans")], drawn[QStringLiteral("DejaVuSans-Bold")]);
}

// Sizes the menu's steps reach without end draw as the nearest size slides are drawn at.
TEST(SlideLayoutViewTest, FontSizesOutsideTheDrawnRangeDrawAtItsEnds)
{
    const auto slide = makeSlide(SlideLayout::left, {E::title(QStringLiteral("Size"), 1), E::bullet(QStringLiteral("Point"))});
    // Each size gets a new document, so no setting is carried over from an earlier drawing.
    const auto drawnAt = [&](double size) {
        const auto document = makeDocument();
        document->configuration()->fontSize.setSilently(size);
        return render(*slide, document.get()).image;
    };
    const QImage smallest = drawnAt(SlideFont::minimumSize);
    const QImage largest = drawnAt(SlideFont::maximumSize);
    // If both ends of the range drew alike, the comparisons below would pass whatever size was
    // used.
    ASSERT_NE(smallest, largest);
    // The stored sizes go far past both ends: 96 * 1.1^200 is about 1.8e10 and 96 * 0.9^200 about
    // 7e-8. Infinity counts as too large, and zero as too small. NaN compares false with every
    // number, so an ordinary range check does not settle it; it has to draw as the smallest size.
    const struct {
        double stored;
        const QImage& drawn;
    } cases[] = {
        {96 * std::pow(1.1, 200), largest},     {std::numeric_limits<double>::infinity(), largest},
        {96 * std::pow(0.9, 200), smallest},    {0, smallest},
        {std::numeric_limits<double>::denorm_min(), smallest}, {std::numeric_limits<double>::quiet_NaN(), smallest},
    };
    for (const auto& c : cases) EXPECT_EQ(drawnAt(c.stored), c.drawn) << c.stored;
}

} // namespace
} // namespace vantle
