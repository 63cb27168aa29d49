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
#include "app/shell/views/RecordingControlsMaker.h"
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
    // Ignoring the aspect ratio lets pictures of different sizes be compared. Converting both to
    // RGB32 gives them the same pixel format and leaves alpha out of the result.
    const QImage x = a.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Divides by 12288 channel values, so the result runs from 0 for equal pictures to 255 for
    // black against white. If a quarter of the picture differs by 24 in every channel, the result
    // is 6.
    return sum / (64.0 * 64.0 * 3.0);
}

class DashboardViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The camera state is filled before it is installed, so a view built in a test finds its
        // main camera straight away.
        cameras.videoSources = {SourceSelection::debugImageCamera()};
        cameras.mainCamera = SourceSelection::debugImageCamera();
        VideoSourcesState::install(&cameras);
    }
    // The installed pointer refers to a member of this fixture, so it is withdrawn before that
    // member is destroyed.
    void TearDown() override { VideoSourcesState::install(nullptr); }
    test::DashboardCameras cameras;
};

// The widgets of the view's layout, top to bottom or left to right.
QList<QWidget*> laidOut(const QWidget& view)
{
    QList<QWidget*> widgets;
    for (int i = 0; i < view.layout()->count(); ++i)
        if (QWidget* widget = view.layout()->itemAt(i)->widget()) widgets.append(widget);
    return widgets;
}

TEST_F(DashboardViewTest, BothArrangementsHoldTheFivePadsInOrderAndTheVerticalOneAddsHeaderAndCameraSettings)
{
    // Recording controls that program output would hand out: the dashboard is not one of
    // the places that show them.
    int recordingControlsMade = 0;
    // The maker counts its calls in a local variable held by reference, so it has to be
    // uninstalled before the test returns.
    RecordingControlsMaker::install([&](RecordingControlsMaker::LabelStyle, QWidget* parent) {
        ++recordingControlsMade;
        return new QWidget(parent);
    });
    for (const bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        DashboardView view(horizontal);
        // Stops the test on a wrong count, because the pads are read by index below.
        ASSERT_EQ(view.pads().size(), 5);
        // The same audio controls in both arrangements, with the inputs as pads.
        auto* audio = qobject_cast<DashboardAudioControls*>(view.pads()[0]);
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->inputs()->padLayout(), AudioPadLayout::pad);
        EXPECT_NE(qobject_cast<DashboardCameraButton*>(view.pads()[1]), nullptr);
        EXPECT_NE(qobject_cast<DashboardShareButton*>(view.pads()[2]), nullptr);
        EXPECT_NE(qobject_cast<DashboardSlideButton*>(view.pads()[3]), nullptr);
        EXPECT_NE(qobject_cast<DashboardAsideButton*>(view.pads()[4]), nullptr);
        ASSERT_NE(view.tip(), nullptr);
        EXPECT_EQ(view.tip()->type(), VantleTip::dashboard);

        // The expected list is built in layout order, so a pad in the wrong place fails as surely
        // as a missing one. Header and camera settings enclose the pads in the vertical
        // arrangement.
        QList<QWidget*> expected;
        if (!horizontal) expected.append(view.header());
        expected.append(view.pads());
        if (!horizontal) expected.append(view.cameraSettings());
        EXPECT_EQ(laidOut(view), expected);
        // The header must be null exactly when the view is horizontal; the same holds for the
        // camera settings.
        EXPECT_EQ(view.header() == nullptr, horizontal);
        EXPECT_EQ(view.cameraSettings() == nullptr, horizontal);
        if (!horizontal) EXPECT_NE(qobject_cast<DashboardCameraSettings*>(view.cameraSettings()), nullptr);
    }
    EXPECT_EQ(recordingControlsMade, 0);
    RecordingControlsMaker::install({});
}

TEST_F(DashboardViewTest, TheCameraSettingsFoldOutForTheMainCameraAndStayOpenAcrossAChange)
{
    DashboardView view(false);
    auto* settings = qobject_cast<DashboardCameraSettings*>(view.cameraSettings());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->header()->text().endsWith(QStringLiteral("Debug Settings")));
    // The panel does not exist until the header is clicked for the first time.
    EXPECT_EQ(settings->panel(), nullptr);
    settings->header()->click();
    ASSERT_NE(settings->panel(), nullptr);
    // The main camera disappears while the panel is open, the case in which the settings could
    // fold away under the user's hand.
    cameras.mainCamera = SourceSelection::none();
    EXPECT_TRUE(settings->showingSettings());
    EXPECT_TRUE(settings->header()->isHidden());   // no camera: no header, the panel stays
    EXPECT_NE(settings->panel(), nullptr);
}

TEST_F(DashboardViewTest, LooksAsTheReferenceShows)
{
    DashboardView view(false);
    // The size is fixed before the picture is taken, because the picture must have the same size
    // as the reference.
    view.setFixedWidth(220);
    view.resize(220, 600);
    view.show();
    // The condition is never true, so this runs the event loop for the full 200 milliseconds and
    // lets layout and painting settle.
    test::spinUntil([] { return false; }, 200);
    const QImage picture = view.grab().toImage();
    const QString path = QStringLiteral(VANTLE_FIXTURES_DIR "/../app/dashboard/screenshots/Dashboard.png");
    // The variable need only be set; its value is not read, so even 0 writes a new reference. The
    // test then ends without comparing anything.
    if (qEnvironmentVariableIsSet("VANTLE_UPDATE_SCREENSHOTS")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(picture.save(path));
        return;
    }
    const QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "no reference " << path.toStdString();
    // A different size fails the test but does not stop it, since both pictures are scaled before
    // they are compared.
    EXPECT_EQ(picture.size(), reference.size());
    const double difference = meanDifference(picture, reference);
    // The actual picture is saved just when the limit of 6 is reached or passed, so the path in
    // the message below leads to the picture from this run.
    if (difference >= 6) picture.save(QDir::temp().filePath(QStringLiteral("Dashboard-actual.png")));
    EXPECT_LT(difference, 6) << "see " << QDir::temp().filePath(QStringLiteral("Dashboard-actual.png")).toStdString();
}

} // namespace
} // namespace vantle
