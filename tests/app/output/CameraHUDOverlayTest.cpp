// The camera HUD: when "Reset Zoom" shows, and how the caption's marks read.
#include "app/output/CameraHUDOverlay.h"
#include "platform/core/Defaults.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Feeds fixed inputs to two static helpers of the overlay, then builds overlays over a temporary
// settings file to check that an instance follows the same zoom rule.
TEST(CameraHUDOverlayTest, ResetZoomShowsOnlyWhileTheZoomDiffersFromTheStoredOne)
{
    AffineTransform zoomed = AffineTransform::identity();
    zoomed.a = 2;
    zoomed.d = 2;
    struct Case {
        const char* what;
        AffineTransform current;
        std::optional<AffineTransform> stored;
        bool shown;
    } cases[] = {{"identity, nothing stored", AffineTransform::identity(), std::nullopt, false},
                 {"zoomed, nothing stored", zoomed, std::nullopt, true},
                 {"zoomed as stored", zoomed, zoomed, false},
                 {"identity, zoom stored", AffineTransform::identity(), zoomed, true}};
    for (const auto& c : cases) EXPECT_EQ(CameraHUDOverlay::showsResetZoom(c.current, c.stored), c.shown) << c.what;

    QTemporaryDir dir;
    Defaults store(dir.filePath("defaults.json"));
    CameraHUDOverlay overlay(false, store);
    // The overlay's own zoom is left untouched and counts as identity. It differs from the stored
    // 2x zoom, so the reset shows; once the callback returns nullopt it matches again, because an
    // absent stored zoom stands for identity.
    overlay.setStoredZoom([&] { return std::optional<AffineTransform>(zoomed); });
    EXPECT_TRUE(overlay.isResetZoomShown());
    overlay.setStoredZoom([] { return std::optional<AffineTransform>(); });
    EXPECT_FALSE(overlay.isResetZoomShown());
    EXPECT_EQ(overlay.captionLabel(), nullptr);   // the caption shows in the teleprompter window only
    EXPECT_NE(CameraHUDOverlay(true, store).captionLabel(), nullptr);
}

TEST(CameraHUDOverlayTest, CaptionMarksBecomeStrongAndEmphasisAndTheRestIsEscaped)
{
    // Marks count when they enclose a line: "__* First (a)__" turns bold and "_* Second_" italic,
    // while the underscore inside a_b stays. Only the added tags are markup; a typed <b> comes out
    // as text.
    EXPECT_EQ(CameraHUDOverlay::captionHtml("# Title\n__* First (a)__\n_* Second_\n<b>x</b> a_b"),
              "# Title<br><b>* First (a)</b><br><i>* Second</i><br>&lt;b&gt;x&lt;/b&gt; a_b");
}

} // namespace
} // namespace vantle
