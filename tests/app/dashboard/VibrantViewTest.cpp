// The vibrancy background: painted at the stored teleprompter opacity, repainted in place
// when the opacity changes, and never dimming the text drawn over it.
#include "app/dashboard/VibrantView.h"

#include "app/dashboard/TeleprompterTextOverlay.h"
#include "app/dashboard/TeleprompterTextView.h"
#include "app/shell/AppStorage.h"
#include "app/shell/HUDService.h"
#include "platform/core/Defaults.h"

#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The highest alpha among the pixels of `image` inside `area`.
int highestAlpha(const QImage& image, const QRect& area)
{
    // An empty area never enters the loops, so it gives 0, the same as an area with nothing
    // painted. Callers have to rule out an empty rectangle themselves.
    int highest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) highest = std::max(highest, qAlpha(image.pixel(x, y)));
    return highest;
}

TEST(VibrantViewTest, TheBackgroundFollowsTheOpacitySettingInPlace)
{
    // The defaults store is shared by the whole process. A value left there by another test would
    // hide the default that the first check below expects.
    Defaults::standard().remove(QStringLiteral("teleprompter-opacity"));
    HUDService& hud = HUDService::shared();
    QWidget window;
    // Without this the window paints its own opaque background, and the alpha read from the grab
    // would not be the view's.
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(200, 100);
    // The window owns the view. The QPointer turns null if the view is destroyed, which is how the
    // loop below tells a repaint from a replacement.
    QPointer<VibrantView> view = new VibrantView(hud, &window);
    view->resize(window.size());

    // Never written: 0.9.
    QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // 0.9 * 255 is 229.5, so the tolerance accepts alphas from 228 to 231, whichever way the
    // painting rounds.
    EXPECT_NEAR(qAlpha(image.pixel(100, 50)), 0.9 * 255, 1.5);

    struct Case {
        double opacity;
        int alpha;
    };
    // The order matters: 1.0 comes last, and the stored value checked after the loop is the one
    // from this last case.
    for (const Case& c : {Case{0.0, 0}, Case{0.5, 128}, Case{1.0, 255}}) {
        SCOPED_TRACE(c.opacity);
        hud.teleprompterOpacity.set(c.opacity);
        ASSERT_TRUE(view);   // the same view, repainted
        EXPECT_DOUBLE_EQ(view->alpha(), c.opacity);
        image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_NEAR(qAlpha(image.pixel(100, 50)), c.alpha, 1.5);
    }
    // The fallback of -1 is no opacity used here, so a key that was never written cannot pass for
    // a stored value.
    EXPECT_DOUBLE_EQ(Defaults::standard().doubleValue(QStringLiteral("teleprompter-opacity"), -1), 1.0);
}

TEST(VibrantViewTest, TextStaysOpaqueOverAFullyTransparentBackground)
{
    Defaults& store = Defaults::standard();
    HUDService& hud = HUDService::shared();
    // With the background at zero, any alpha found in the picture comes from something drawn over
    // it.
    hud.teleprompterOpacity.set(0.0);
    hud.captionText = QStringLiteral("READ THIS ALOUD");
    // The three storages are declared before the window, so they are destroyed after it and after
    // the overlay it owns, which was given their bindings.
    AppStorage<double> width{store, QStringLiteral("hud-teleprompter-max-width"), 500.0};
    AppStorage<double> x{store, QStringLiteral("hud-teleprompter-text-offset-x"), 0.0};
    AppStorage<double> y{store, QStringLiteral("hud-teleprompter-text-offset-y"), 50.0};
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(800, 400);
    auto* overlay = new TeleprompterTextOverlay(hud, width.binding(), x.binding(), y.binding(), 18, store, &window);
    overlay->setGeometry(window.rect());
    window.show();

    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect text(overlay->text()->mapTo(&window, QPoint(0, 0)), overlay->text()->size());
    ASSERT_FALSE(text.isEmpty());
    // Glyphs cover only part of their rectangle and their edges are blended, so the test asks for
    // one fully opaque pixel, not for all of them.
    EXPECT_EQ(highestAlpha(image, text), 255);
    // Around the text, inside the box, nothing is painted.
    const QRect box(overlay->box()->mapTo(&window, QPoint(0, 0)), overlay->box()->size());
    EXPECT_EQ(qAlpha(image.pixel(box.left() + 3, box.top() + 3)), 0);
    // The service outlives this test, so the zero opacity must not stay behind for tests that run
    // later.
    hud.teleprompterOpacity.set(0.9);
}

} // namespace
} // namespace vantle
