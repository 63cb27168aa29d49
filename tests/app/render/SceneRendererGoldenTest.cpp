// The program picture drawn on the GPU, compared with reference pictures under
// tests/fixtures/render/scenes/ (VANTLE_UPDATE_GOLDEN=1 writes them anew; look at each
// before keeping it).
#include "app/render/SceneRenderer.h"

#include "SceneTestSupport.h"
#include "app/render/GpuSceneFrameDrawer.h"
#include "app/render/LookupTable.h"
#include "app/shell/Presentable.h"
#include "app/shell/Settings.h"
#include "app/shell/SourceConfiguration.h"
#include "tests/support/TestSupport.h"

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
        if (!drawn)
            GTEST_SKIP() << "no GPU context (EGL/GLES 3) on this machine";
    }
    void TearDown() override { renderer.reset(); }

    // Lets every submitted change and action settle, then renders and returns the frame.
    QImage settledFrame(const std::function<void()>& feed = {})
    {
        onRenderQueue([] {});
        clock.advance(2);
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
