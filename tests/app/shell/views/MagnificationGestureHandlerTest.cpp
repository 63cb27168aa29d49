// Zooming and moving shared content on a preview: the gesture mathematics, and the
// surface that binds it to the application's shared-content transform.
#include "app/shell/AppState.h"
#include "app/shell/MagnificationGestureHandler.h"
#include "app/shell/views/ScreenMagnificationGestureHandler.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The handler's binding reads and writes `result` through closures that capture `this`, so a Bound
// must stay where it was built; a copy's handler would go on writing into the first object.
// `result` and `writes` stand before `handler` so that they are initialised by the time its
// constructor receives the binding.
struct Bound {
    AffineTransform result;
    int writes = 0;
    MagnificationGestureHandler handler{QSizeF(200, 100),
                                        Binding<AffineTransform>([this] { return result; },
                                                                 [this](AffineTransform t) {
                                                                     result = t;
                                                                     ++writes;
                                                                 }),
                                        Binding<QString>([] { return QString(); }, [](QString) {})};
};

// Compares all six elements with a tolerance of 1e-9, as the transforms come out of chained
// floating-point steps. EXPECT rather than ASSERT lets one run report each element that is off, by
// its index.
void expectNear(const AffineTransform& got, const AffineTransform& want, const char* what)
{
    const double g[] = {got.a, got.b, got.c, got.d, got.tx, got.ty};
    const double w[] = {want.a, want.b, want.c, want.d, want.tx, want.ty};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(g[i], w[i], 1e-9) << what << " element " << i;
}

TEST(MagnificationGestureHandlerTest, ZoomKeepsThePointUnderThePointerAndTheResultIsInSizes)
{
    Bound bound;
    // Scaling by 2 about (50, 20) gives a translation of 50 - 2 * 50 = -50 and 20 - 2 * 20 = -20.
    bound.handler.zoom(QPointF(50, 20), 2.0);
    // The point stays where it was on the preview.
    double x = 0, y = 0;
    bound.handler.viewSpaceTransform.apply(50, 20, x, y);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_NEAR(y, 20, 1e-9);
    expectNear(bound.handler.viewSpaceTransform, {2, 0, 0, 2, -50, -20}, "view space");
    // Only the translation is divided by the preview size: -50 / 200 = -0.25 and -20 / 100 = -0.2.
    // The scale has no unit and passes through as it is.
    expectNear(bound.result, {2, 0, 0, 2, -0.25, -0.2}, "bound: translation over 200 x 100");

    // A second step about another point keeps that point in place, on the zoomed view.
    bound.handler.zoom(QPointF(150, 80), 0.5);
    bound.handler.viewSpaceTransform.apply(0, 0, x, y);
    double px = 0, py = 0;
    // Mapping the pointer back through the inverse tells which content point lies under it. Before
    // the step that is ((150 + 50) / 2, (80 + 20) / 2) = (100, 50). The new transform has scale 1
    // and translation (50, 30), which gives (100, 50) again.
    bound.handler.viewSpaceTransform.inverted().apply(150, 80, px, py);
    // Must equal the view transform the first zoom left behind; change the first step's point or
    // factor and this literal has to follow.
    AffineTransform before{2, 0, 0, 2, -50, -20};
    double bx = 0, by = 0;
    before.inverted().apply(150, 80, bx, by);
    EXPECT_NEAR(px, bx, 1e-9);
    EXPECT_NEAR(py, by, 1e-9);
    EXPECT_NEAR(bound.handler.viewSpaceTransform.a, 1.0, 1e-9);

    // After a pan the bound value must still be the view transform in preview sizes, so
    // multiplying by 200 and 100 gives the view translation back.
    bound.handler.pan(QPointF(20, -10));
    EXPECT_NEAR(bound.result.tx * 200, bound.handler.viewSpaceTransform.tx, 1e-9);
    EXPECT_NEAR(bound.result.ty * 100, bound.handler.viewSpaceTransform.ty, 1e-9);
    // Two zooms and one pan: each gesture writes the binding exactly once.
    EXPECT_EQ(bound.writes, 3);
}

TEST(MagnificationGestureHandlerTest, DegenerateSizesAndFactorsChangeNothingHarmful)
{
    // A side without a positive length yields a translation of 0 on that axis alone, while the
    // other axis is still divided. The default QSizeF is -1 x -1, not 0 x 0, so a test for zero
    // would miss it and turn -50 into 50.
    struct Case {
        const char* what;
        QSizeF size;
        double expectedTx, expectedTy;
    } sizes[] = {{"no width", QSizeF(0, 100), 0, -0.2}, {"no height", QSizeF(200, 0), -0.25, 0}, {"unset", QSizeF(), 0, 0}};
    for (const Case& c : sizes) {
        const AffineTransform result = MagnificationGestureHandler::normalised({2, 0, 0, 2, -50, -20}, c.size);
        EXPECT_EQ(result.tx, c.expectedTx) << c.what;
        EXPECT_EQ(result.ty, c.expectedTy) << c.what;
        EXPECT_EQ(result.a, 2) << c.what;
    }

    // One large step down would give a factor of 0 or below: it collapses or mirrors the
    // content, so it is not taken.
    for (double factor : {0.0, -0.5, std::numeric_limits<double>::infinity(), std::nan("")}) {
        Bound bound;
        // Starting from 1.5 rather than identity makes a handler that resets on a bad factor fail
        // too, since `kept` is then not the identity.
        bound.handler.zoom(QPointF(10, 10), 1.5);
        const AffineTransform kept = bound.handler.viewSpaceTransform;
        bound.handler.zoom(QPointF(10, 10), factor);
        EXPECT_EQ(bound.handler.viewSpaceTransform, kept) << factor;
        // The one write belongs to the valid zoom; a refused factor must not even write the old
        // value again.
        EXPECT_EQ(bound.writes, 1) << factor;
    }
}

// Sends real Qt events to the surface and reads the outcome from the shared AppState. The
// transform there outlives each test, so the fixture has to hand it back as identity.
class ScreenMagnificationTest : public ::testing::Test {
protected:
    ScreenMagnificationTest()
    {
        surface.resize(400, 200);
        // Counts publications from any source, the surface's gestures as well as direct writes by
        // a test. Tests therefore compare with a count taken just before the step.
        AppState::shared().sinkSharedContentTransform(&context, [this](const AffineTransform&) { ++published; });
    }
    ~ScreenMagnificationTest() override
    {
        // The next test expects to start at scale 1. The sink may still fire here, which is fine
        // because members are destroyed only after this body has run.
        AppState::shared().setSharedContentTransform(AffineTransform::identity());
        test::spinEvents();
    }
    // Delivers a wheel event at (100, 50) without a scroll phase. sendEvent returns after the
    // surface has handled it, so the caller can check the shared transform at once.
    void scroll(QPoint pixels, QPoint angle)
    {
        const QPointF at(100, 50);
        QWheelEvent wheel(at, surface.mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&surface, &wheel);
    }

    QObject context;
    ScreenMagnificationGestureHandler surface;
    int published = 0;
};

TEST_F(ScreenMagnificationTest, PreciseScrollingZoomsAndNotchedWheelsDoNot)
{
    // The steps build on each other, so their order matters. The factor is 1 + pixels.y / 100: +10
    // gives 1.1, then -10 gives 0.9, and 1.1 * 0.9 = 0.99 rather than a return to 1. A notched
    // wheel carries an angle but no pixel delta and is ignored.
    struct Step {
        const char* what;
        QPoint pixels, angle;
        double scale;
        bool written;
    } steps[] = {{"notched wheel", QPoint(), QPoint(0, 120), 1.0, false},
                 {"precise +10", QPoint(0, 10), QPoint(0, 10), 1.1, true},
                 {"precise -10", QPoint(0, -10), QPoint(0, -10), 1.1 * 0.9, true},
                 {"horizontal only: written, unchanged", QPoint(10, 0), QPoint(10, 0), 1.1 * 0.9, true}};
    for (const Step& s : steps) {
        const int before = published;
        scroll(s.pixels, s.angle);
        EXPECT_NEAR(AppState::shared().sharedContentTransform().a, s.scale, 1e-9) << s.what;
        // Asks only whether something was published, not how often.
        EXPECT_EQ(published > before, s.written) << s.what;
    }
    EXPECT_EQ(surface.handler().size, QSizeF(400, 200)) << "follows the surface's size";
}

TEST_F(ScreenMagnificationTest, AnIdentityFromElsewhereStartsTheNextGestureUnzoomed)
{
    scroll(QPoint(0, 50), QPoint(0, 50));
    ASSERT_NEAR(AppState::shared().sharedContentTransform().a, 1.5, 1e-9);
    AppState::shared().setSharedContentTransform(AffineTransform::identity());
    // The write from outside must reach the handler's own view transform as well. If it kept 1.5,
    // the next scroll of 10 would give 1.5 * 1.1 = 1.65 instead of 1.1.
    EXPECT_TRUE(surface.handler().viewSpaceTransform.isIdentity());
    scroll(QPoint(0, 10), QPoint(0, 10));
    EXPECT_NEAR(AppState::shared().sharedContentTransform().a, 1.1, 1e-9);

    // The identity while already unzoomed is not written back.
    AppState::shared().setSharedContentTransform(AffineTransform::identity());
    const int before = published;
    AppState::shared().setSharedContentTransform(AffineTransform::identity());
    // A surface that answered the identity with a write of its own would raise the count by two.
    EXPECT_EQ(published, before + 1) << "only the write made here";

    // Dragging moves the content by preview sizes.
    surface.resize(200, 100);
    // The drag goes from (10, 10) to (30, 0), a delta of (20, -10). Over the new size of 200 x 100
    // that is 0.1 and -0.1; with the old 400 x 200 it would be half as much.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), surface.mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Qt reports no causing button for a move; the held one appears only in the second button
    // argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 0), surface.mapToGlobal(QPointF(30, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&surface, &press);
    QCoreApplication::sendEvent(&surface, &move);
    EXPECT_NEAR(AppState::shared().sharedContentTransform().tx, 0.1, 1e-9);
    EXPECT_NEAR(AppState::shared().sharedContentTransform().ty, -0.1, 1e-9);
}

TEST_F(ScreenMagnificationTest, PinchesScaleAboutTheFingersAndPansMoveTheContentWithThem)
{
    // For a pinch `value` carries the change in scale and for a pan `delta` carries the movement;
    // the other one stays at zero.
    const auto gesture = [this](Qt::NativeGestureType type, double value, QPointF delta) {
        const QPointF at(100, 50);
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, surface.mapToGlobal(at), value,
                                  delta);
        QCoreApplication::sendEvent(&surface, &event);
    };
    // State carries over from row to row. A pinch of +1 means factor 2, so tx becomes 100 - 2 *
    // 100 = -100 points, or -0.25 of the width of 400. The pan then adds its 40 points unscaled,
    // giving -60; scaled along with the content it would have been -100 + 80 = -20. Begin and end
    // write nothing.
    struct Step {
        const char* what;
        Qt::NativeGestureType type;
        double value;
        QPointF delta;
        double scale, tx;   // the bound result afterwards
        bool written;
    } steps[] = {
        {"begin", Qt::BeginNativeGesture, 0, {}, 1.0, 0, false},
        {"pinch +1: twice the size about (100, 50)", Qt::ZoomNativeGesture, 1.0, {}, 2.0, -100.0 / 400, true},
        {"pinch 0: unchanged, still written", Qt::ZoomNativeGesture, 0.0, {}, 2.0, -100.0 / 400, true},
        {"end", Qt::EndNativeGesture, 0, {}, 2.0, -100.0 / 400, false},
        // At twice the size the content follows the fingers on screen: 40 points right.
        {"pan 40 right", Qt::PanNativeGesture, 0, QPointF(40, 0), 2.0, -60.0 / 400, true},
    };
    for (const Step& s : steps) {
        const int before = published;
        gesture(s.type, s.value, s.delta);
        EXPECT_NEAR(AppState::shared().sharedContentTransform().a, s.scale, 1e-9) << s.what;
        EXPECT_NEAR(AppState::shared().sharedContentTransform().tx, s.tx, 1e-9) << s.what;
        EXPECT_EQ(published > before, s.written) << s.what;
    }
}

} // namespace
} // namespace vantle
