// The dashboard's arrangements, and its picture against a reference taken under Xvfb that a
// person looked at (VANTLE_UPDATE_SCREENSHOTS=1 writes a new reference instead).
#include "app/dashboard/DashboardView.h"

#include "app/audio-ui/DashboardAudioControls.h"
#include "app/audio/views/AudioInputsView.h"
#include "app/dashboard/DashboardAsideButton.h"
#include "app/dashboard/DashboardCameraButton.h"
#include "app/dashboard/DashboardCameraSettings.h"
#include "app/dashboard/DashboardShareButton.h"
#include "app/dashboard/DashboardSlideButton.h"
#include "app/shell/views/TipModifier.h"
#include "tests/app/dashboard/DashboardCameras.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QToolButton>
#include <QFileInfo>
#include <QImage>
#include <QLayout>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Mean difference per channel of the two pictures reduced to 64 x 64: a moved or missing
// pad changes it a lot, font hinting hardly at all.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (64.0 * 64.0 * 3.0);
}

class DashboardViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cameras.videoSources = {SourceSelection::debugImageCamera()};
        cameras.mainCamera = SourceSelection::debugImageCamera();
        VideoSourcesState::install(&cameras);
    }
    void TearDown() override { VideoSourcesState::install(nullptr); }
    test::DashboardCameras cameras;
};

// The position of each widget in its parent's layout.
int place(const QWidget* widget)
{
    return widget->parentWidget()->layout()->indexOf(const_cast<QWidget*>(widget));
}

TEST_F(DashboardViewTest, VerticalHasTheHeaderFirstAndCameraSettingsLastHorizontalNeither)
{
    DashboardView vertical(false);
    ASSERT_EQ(vertical.pads().size(), 5);
    auto* audio = qobject_cast<DashboardAudioControls*>(vertical.pads()[0]);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->inputs()->padLayout(), AudioPadLayout::pad);
    EXPECT_NE(qobject_cast<DashboardCameraButton*>(vertical.pads()[1]), nullptr);
    EXPECT_NE(qobject_cast<DashboardShareButton*>(vertical.pads()[2]), nullptr);
    EXPECT_NE(qobject_cast<DashboardSlideButton*>(vertical.pads()[3]), nullptr);
    EXPECT_NE(qobject_cast<DashboardAsideButton*>(vertical.pads()[4]), nullptr);
    ASSERT_NE(vertical.tip(), nullptr);
    EXPECT_EQ(vertical.tip()->type(), VantleTip::dashboard);
    ASSERT_NE(vertical.header(), nullptr);
    ASSERT_NE(vertical.cameraSettings(), nullptr);
    EXPECT_EQ(place(vertical.header()), 0);
    for (int i = 0; i < vertical.pads().size(); ++i) EXPECT_EQ(place(vertical.pads()[i]), i + 1);
    int last = -1;
    for (int i = 0; i < vertical.layout()->count(); ++i)
        if (vertical.layout()->itemAt(i)->widget()) last = i;
    EXPECT_EQ(last, place(vertical.cameraSettings()));

    DashboardView horizontal(true);
    EXPECT_EQ(horizontal.header(), nullptr);
    EXPECT_EQ(horizontal.cameraSettings(), nullptr);
    ASSERT_EQ(horizontal.pads().size(), 5);
    for (int i = 0; i < horizontal.pads().size(); ++i) EXPECT_EQ(place(horizontal.pads()[i]), i);
}

TEST_F(DashboardViewTest, TheCameraSettingsFoldOutForTheMainCameraAndStayOpenAcrossAChange)
{
    DashboardView view(false);
    auto* settings = qobject_cast<DashboardCameraSettings*>(view.cameraSettings());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->header()->text().endsWith(QStringLiteral("Debug Settings")));
    EXPECT_EQ(settings->panel(), nullptr);
    settings->header()->click();
    ASSERT_NE(settings->panel(), nullptr);
    cameras.mainCamera = SourceSelection::none();
    EXPECT_TRUE(settings->showingSettings());
    EXPECT_TRUE(settings->header()->isHidden());   // no camera: no header, the panel stays
    EXPECT_NE(settings->panel(), nullptr);
}

TEST_F(DashboardViewTest, LooksAsTheReferenceShows)
{
    DashboardView view(false);
    view.setFixedWidth(220);
    view.resize(220, 600);
    view.show();
    test::spinUntil([] { return false; }, 200);
    const QImage picture = view.grab().toImage();
    const QString path = QStringLiteral(VANTLE_FIXTURES_DIR "/../app/dashboard/screenshots/Dashboard.png");
    if (qEnvironmentVariableIsSet("VANTLE_UPDATE_SCREENSHOTS")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(picture.save(path));
        return;
    }
    const QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "no reference " << path.toStdString();
    EXPECT_EQ(picture.size(), reference.size());
    const double difference = meanDifference(picture, reference);
    if (difference >= 6) picture.save(QDir::temp().filePath(QStringLiteral("Dashboard-actual.png")));
    EXPECT_LT(difference, 6) << "see " << QDir::temp().filePath(QStringLiteral("Dashboard-actual.png")).toStdString();
}

} // namespace
} // namespace vantle
