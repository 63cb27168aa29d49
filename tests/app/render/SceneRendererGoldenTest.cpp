// The program picture drawn on the GPU, compared with reference pictures under
// tests/fixtures/render/scenes/ (VANTLE_UPDATE_GOLDEN=1 writes them anew; look at each
// before keeping it).
#include "app/render/SceneRenderer.h"

#include "SceneTestSupport.h"
#include "app/render/GpuSceneFrameDrawer.h"
#include "app/render/LookupTable.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/shell/Presentable.h"
#include "app/shell/Presentation.h"
#include "app/shell/SceneRendererService.h"
#include "app/shell/Settings.h"
#include "app/shell/SourceConfiguration.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Prerequisites.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace vantle;
using vantle::test::onRenderQueue;

namespace {

// A camera picture with something in every corner, so a picture that does not fill the
// frame exactly shows.
PixelBufferRef cameraFrame()
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor(230, 120, 40));
    gradient.setColorAt(1, QColor(40, 90, 200));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(0, 0, 40, 40, Qt::white);
    painter.fillRect(1880, 0, 40, 40, Qt::yellow);
    painter.fillRect(0, 1040, 40, 40, Qt::cyan);
    painter.fillRect(1880, 1040, 40, 40, Qt::magenta);
    painter.setBrush(QColor(250, 220, 180));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(760, 240, 400, 520));
    painter.end();
    return PixelBuffer::fromImage(image);
}

PixelBufferRef greenScreenFrame()
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 255, 0));
    QPainter painter(&image);
    painter.fillRect(QRect(660, 340, 600, 400), QColor(220, 30, 30));
    painter.end();
    return PixelBuffer::fromImage(image);
}

PixelBufferRef contentFrame()
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(245, 245, 240));
    QPainter painter(&image);
    for (int i = 0; i < 8; ++i)
        painter.fillRect(QRect(160 + i * 200, 300, 120, 500), QColor::fromHsv(i * 40, 180, 220));
    painter.end();
    return PixelBuffer::fromImage(image);
}

class StillSource : public Presentable {
public:
    explicit StillSource(PixelBufferRef f) : frame(std::move(f)) {}
    QString presentationIdentifier() const override { return QStringLiteral("golden"); }
    PixelBufferRef nextPixelBuffer() override { return frame; }
    PixelBufferRef frame;
};

struct GoldenFixture : ::testing::Test {
    test::ManualClock clock;
    std::unique_ptr<SceneRenderer> renderer;

    void SetUp() override
    {
        renderer = std::make_unique<SceneRenderer>(std::make_unique<GpuSceneFrameDrawer>(), clock.function());
        bool drawn = false;
        onRenderQueue([&] {
            renderer->render();
            drawn = renderer->outputPixelBuffer() != nullptr;
        });
        if (!drawn) VANTLE_SKIP_IF_MISSING(test::missingDriver(QStringLiteral("a GLES 3 driver for EGL"), QStringLiteral("libgl1-mesa-dri")));
    }
    void TearDown() override { renderer.reset(); }

    // Lets every submitted change and action settle, then renders and returns the frame.
    QImage settledFrame(const std::function<void()>& feed = {}) { return frameAfter(2, feed); }
    // The frame `seconds` after every change submitted so far reached the scene.
    QImage frameAfter(double seconds, const std::function<void()>& feed = {})
    {
        onRenderQueue([] {});
        clock.advance(seconds);
        QImage image;
        onRenderQueue([&] {
            if (feed)
                feed();
            renderer->render();
            renderer->render();
            image = renderer->outputPixelBuffer()->toImage();
        });
        return image;
    }
};

void expectMatchesReference(const QImage& actual, const QString& name)
{
    const QString path = QStringLiteral(VANTLE_FIXTURES_DIR "/render/scenes/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIntValue("VANTLE_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(actual.save(path)) << qPrintable(path);
        return;
    }
    QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << "missing reference " << qPrintable(path) << " (VANTLE_UPDATE_GOLDEN=1 writes it)";
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(expected.size(), actual.size());
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Rasterisers differ at edges: a few channel steps anywhere, and a sliver of pixels
    // beyond that.
    constexpr int tolerance = 6;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pe = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(pa[x]) - qRed(pe[x])) > tolerance || std::abs(qGreen(pa[x]) - qGreen(pe[x])) > tolerance
                || std::abs(qBlue(pa[x]) - qBlue(pe[x])) > tolerance || std::abs(qAlpha(pa[x]) - qAlpha(pe[x])) > tolerance)
                ++differing;
    }
    EXPECT_LT(double(differing) / double(a.width() * a.height()), 0.002) << differing << " pixels differ from " << qPrintable(name);
}

} // namespace

TEST_F(GoldenFixture, TheMainCameraFillsTheFrameExactly)
{
    const auto camera = cameraFrame();
    const QImage frame = settledFrame([&] { renderer->setCameraFrame(camera); });
    const QImage source = camera->toImage();
    // Each corner marker lands on the frame's corner pixel.
    for (QPoint p : {QPoint(0, 0), QPoint(1919, 0), QPoint(0, 1079), QPoint(1919, 1079), QPoint(960, 540)}) {
        const QRgb got = frame.pixel(p), want = source.pixel(p);
        EXPECT_NEAR(qRed(got), qRed(want), 8) << p.x() << "," << p.y();
        EXPECT_NEAR(qGreen(got), qGreen(want), 8) << p.x() << "," << p.y();
        EXPECT_NEAR(qBlue(got), qBlue(want), 8) << p.x() << "," << p.y();
        EXPECT_EQ(qAlpha(got), 255);
    }
    expectMatchesReference(frame, QStringLiteral("main-camera"));
}

TEST_F(GoldenFixture, SharedContentWithTheCameraInACircle)
{
    auto content = std::make_shared<StillSource>(contentFrame());
    const auto camera = cameraFrame();
    renderer->updateMainCameraLayer(SceneLayout::contentWithPictureInPicture, PictureInPictureType::circle);
    const QImage frame = settledFrame([&] {
        renderer->setCameraFrame(camera);
        renderer->setSharedContent(content);
    });
    expectMatchesReference(frame, QStringLiteral("pip-circle"));
}

TEST_F(GoldenFixture, TheAsideTurnsTheContentBesideTheKeyedCamera)
{
    // The aside stands behind the presenter: it shows where the camera is keyed.
    Settings::shared().aside3dOnLeft.set(true);
    auto keyed = std::make_shared<SourceConfiguration>();
    keyed->chromaKeyEnabled = true;
    keyed->chromaKey.wrappedValue = QColor(0, 255, 0);
    renderer->updateCameraShaderModifiers(keyed);
    auto content = std::make_shared<StillSource>(contentFrame());
    const auto camera = greenScreenFrame();
    renderer->transitionLayer(SceneLayerStore::sharedContent, SceneLayout::aside3D, 0.3);
    renderer->transitionLayer(SceneLayerStore::slide, SceneLayout::aside3D, 0.3);
    renderer->updateMainCameraLayer(SceneLayout::aside3D, PictureInPictureType::circle);
    const QImage frame = settledFrame([&] {
        renderer->setCameraFrame(camera);
        renderer->setSharedContent(content);
    });
    expectMatchesReference(frame, QStringLiteral("aside-3d"));
}

TEST_F(GoldenFixture, TheChromaKeyTakesOutTheGreenScreen)
{
    auto keyed = std::make_shared<SourceConfiguration>();
    keyed->chromaKeyEnabled = true;
    keyed->chromaKey.wrappedValue = QColor(0, 255, 0);
    renderer->updateCameraShaderModifiers(keyed);
    const auto camera = greenScreenFrame();
    const QImage frame = settledFrame([&] { renderer->setCameraFrame(camera); });
    EXPECT_LT(qAlpha(frame.pixel(100, 100)), 8);    // the screen: gone
    EXPECT_GT(qAlpha(frame.pixel(960, 540)), 247);  // the subject: kept
    EXPECT_GT(qRed(frame.pixel(960, 540)), 180);
    expectMatchesReference(frame, QStringLiteral("chroma-key"));

    // Set adjustments take the keyed plane to its adjusting program: brightness lifts
    // the subject (half of full light is sRGB 188), the screen stays gone.
    const int greenBefore = qGreen(frame.pixel(960, 540));
    keyed->brightness = 0.5f;
    renderer->updateCameraShaderModifiers(keyed);
    const QImage brighter = settledFrame([&] { renderer->setCameraFrame(camera); });
    EXPECT_LT(qAlpha(brighter.pixel(100, 100)), 8);
    EXPECT_GT(qAlpha(brighter.pixel(960, 540)), 247);
    EXPECT_GT(qGreen(brighter.pixel(960, 540)), std::max(greenBefore + 40, 180));
}

TEST_F(GoldenFixture, TheCameraLookupTableGradesThePicture)
{
    QFile cube(QStringLiteral(VANTLE_FIXTURES_DIR "/render/invert-3.cube"));
    ASSERT_TRUE(cube.open(QIODevice::ReadOnly));
    SceneFilter lut;
    lut.kind = SceneFilter::Kind::LookupTable;
    lut.tag = QStringLiteral("golden-camera");
    lut.lookupTable = std::make_shared<const LookupTable>(LookupTable::fromCube(QString::fromUtf8(cube.readAll())));
    renderer->setCameraLUT(lut);
    const auto camera = cameraFrame();
    const QImage frame = settledFrame([&] { renderer->setCameraFrame(camera); });
    // The white corner marker comes out dark through the inverting table.
    EXPECT_LT(qRed(frame.pixel(10, 10)), 40);
    expectMatchesReference(frame, QStringLiteral("lookup-table"));
}

namespace {

bool differs(QRgb a, QRgb b, int by)
{
    return std::abs(qRed(a) - qRed(b)) > by || std::abs(qGreen(a) - qGreen(b)) > by ||
           std::abs(qBlue(a) - qBlue(b)) > by || std::abs(qAlpha(a) - qAlpha(b)) > by;
}

// Where `frame` shows something other than `under`.
QRect changedBounds(const QImage& frame, const QImage& under)
{
    QRect bounds;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (differs(frame.pixel(x, y), under.pixel(x, y), 8)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// How many pixels of `ring` outside `inner` `frame` changed from `under`.
int changedAround(const QImage& frame, const QImage& under, const QRect& inner, const QRect& ring)
{
    int changed = 0;
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (int x = ring.left(); x <= ring.right(); ++x)
            if (!inner.contains(x, y) && differs(frame.pixel(x, y), under.pixel(x, y), 8)) ++changed;
    return changed;
}

// The clock face's rim at three and at nine o'clock, lit (its white) or dimmed: the
// brightest blue across the rim there, where the camera behind it has little.
bool rimLit(const QImage& frame, const QRect& face, bool atThree)
{
    int brightest = 0;
    for (int i = 0; i < 4; ++i) {
        const int x = atThree ? face.right() - i : face.left() + i;
        brightest = std::max(brightest, qBlue(frame.pixel(x, face.center().y())));
    }
    return brightest > 150;
}

// The clock face shown over the camera picture, its second hand set to a known second.
struct ClockFaceFixture : GoldenFixture {
    PixelBufferRef camera = cameraFrame();
    QImage under;

    void SetUp() override
    {
        GoldenFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        under = camera->toImage();
        SceneRendererService::install(renderer.get());
    }
    QImage frame(double seconds) { return frameAfter(seconds, [&] { renderer->setCameraFrame(camera); }); }
    void syncTo(int second)
    {
        onRenderQueue([&] { renderer->clockFace().sync(second, renderer->now()); });
    }
};

} // namespace

TEST_F(ClockFaceFixture, TheFaceGlowsAroundItselfOnlyWhenTheCountdownRunsOut)
{
    // A presentation that starts at 18:00, started a little before.
    auto document = std::make_shared<TarquelleDoc>(
        std::make_shared<Script>(Script::CardList{std::make_shared<Card>(QStringLiteral("Welcome"))}),
        TarquelleDoc::defaultConfiguration());
    document->configuration()->startingHour = 18;
    Presentation& presentation = Presentation::shared();
    QDateTime now(QDate::currentDate(), QTime(17, 59, 58));
    presentation.setClock({[&] { return now; }, [](int, std::function<void()>) {}});
    presentation.next(document);
    syncTo(10);

    // One second to go: the face counts, its hand sweeping the minute, and nothing glows.
    now = now.addSecs(1);
    presentation.timerFired(now);
    const QImage running = frame(2);
    const QRect face = changedBounds(running, under);
    ASSERT_GT(face.width(), 250) << "the face is shown";
    const QRect ring = face.adjusted(-14, -14, 14, 14);
    const QRect beside = face.adjusted(-2, -2, 2, 2);
    EXPECT_EQ(changedAround(running, under, beside, ring), 0);
    EXPECT_FALSE(rimLit(running, face, false)) << "at second 12 the hand has not reached nine o'clock";

    // Zero: the clock stops, its whole rim lit; the glow rises from nothing as the face
    // fades out.
    now = now.addSecs(1);
    presentation.timerFired(now);
    const QImage completed = frame(0);
    EXPECT_TRUE(rimLit(completed, face, false));
    EXPECT_EQ(changedAround(completed, under, beside, ring), 0);
    const QImage glowing = frame(ClockFace::completionDuration / 3);
    const int around = ring.width() * ring.height() - beside.width() * beside.height();
    EXPECT_GT(changedAround(glowing, under, beside, ring), around * 3 / 4) << "the glow reaches beyond the face all round";
    expectMatchesReference(glowing, QStringLiteral("clock-face-glowing"));
    const QImage gone = frame(ClockFace::completionDuration);
    EXPECT_TRUE(changedBounds(gone, under).isEmpty()) << "faded out, glow and all";

    // The next presentation brings the face back, running and without a glow.
    presentation.finish();
    now = QDateTime(now.date(), QTime(17, 59, 57));
    presentation.next(document);
    now = now.addSecs(1);
    presentation.timerFired(now);
    const QImage again = frame(2);
    EXPECT_EQ(changedBounds(again, under), face);
    EXPECT_EQ(changedAround(again, under, beside, ring), 0);

    presentation.finish();
    presentation.latestDoc = nullptr;
    presentation.setClock(Presentation::systemClock());
}

TEST_F(ClockFaceFixture, TheHandSweepsTheRimFromTheSecondItWasSetTo)
{
    struct Case {
        int offset;
        double later;   // seconds after the face was set
        bool litAtThree;
        bool litAtNine;
    } cases[] = {
        {10, 2, false, false},
        {20, 2, true, false},
        {50, 2, true, true},
        {10, 42, true, true},   // the hand runs on with the time
        {50, 12, false, false}, // and round into the next minute
    };
    renderer->updateClockFace(30, QStringLiteral("0:30"));
    const QRect face = changedBounds(frame(2), under);
    ASSERT_GT(face.width(), 250);
    for (const Case& c : cases) {
        syncTo(c.offset);
        const QImage shown = frame(c.later);
        EXPECT_EQ(rimLit(shown, face, true), c.litAtThree) << c.offset << " + " << c.later;
        EXPECT_EQ(rimLit(shown, face, false), c.litAtNine) << c.offset << " + " << c.later;
    }
}
