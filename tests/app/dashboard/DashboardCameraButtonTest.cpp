// The main-camera pad against the shared presentation: its look for each camera state
// and layout, what a click toggles, the refreshes a hover asks for, the deep link it copies.
#include "app/dashboard/DashboardCameraButton.h"

#include "app/dashboard/ControlPad.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Color.h"
#include "app/shell/Presentable.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "tests/app/dashboard/DashboardCameras.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

struct SharedWindow final : Presentable {
    QString presentationIdentifier() const override { return QStringLiteral("window"); }
};

struct ShareHost final : PresentingHost {
    void stop(std::function<void()> done) override { if (done) done(); }
    std::shared_ptr<Presentable> presentable() const override { return window; }
    std::shared_ptr<Presentable> window = std::make_shared<SharedWindow>();
};

class DashboardCameraButtonTest : public ::testing::Test {
protected:
    void SetUp() override { VideoSourcesState::install(&cameras); }
    void TearDown() override
    {
        Presentation& presentation = Presentation::shared();
        presentation.setCurrentPresentingHost(nullptr);
        presentation.latestDoc = nullptr;
        presentation.enablePictureInPictureForLiveShares = true;
        presentation.updateLayout(nullptr);
        VideoSourcesState::install(nullptr);
    }

    test::DashboardCameras cameras;
};

TEST_F(DashboardCameraButtonTest, NoCameraReadsSelectCameraIsInactiveAndAClickTogglesTheCamera)
{
    DashboardCameraButton button;
    EXPECT_EQ(button.pad()->caption(), QStringLiteral("Main Camera"));
    EXPECT_EQ(button.pad()->title(), QStringLiteral("Select camera..."));
    EXPECT_EQ(button.pad()->symbol(), QStringLiteral("web.camera.fill"));
    EXPECT_DOUBLE_EQ(button.pad()->padOpacity(), 0.4);
    EXPECT_EQ(button.pad()->padStyle().outline, ControlPadStyle::inactiveOutline());
    EXPECT_EQ(button.pad()->padStyle().size, 50);

    button.show();
    QTest::mouseClick(button.pad(), Qt::LeftButton, {}, QPoint(20, 25));
    EXPECT_EQ(cameras.asked, QStringList{"toggle"});
}

TEST_F(DashboardCameraButtonTest, ARunningCameraLightsThePadInTheFullCameraLayout)
{
    cameras.mainCamera = SourceSelection::debugImageCamera();   // always running
    DashboardCameraButton button;
    EXPECT_EQ(button.pad()->title(), QStringLiteral("Debug"));
    EXPECT_DOUBLE_EQ(button.pad()->padOpacity(), 1.0);
    EXPECT_EQ(button.pad()->padStyle().outline, Color::brandPink());
    EXPECT_EQ(button.pad()->symbol(), QStringLiteral("web.camera.fill"));
}

TEST_F(DashboardCameraButtonTest, WhileSomethingIsSharedAClickTogglesThePictureInPictureNotTheCamera)
{
    cameras.mainCamera = SourceSelection::debugImageCamera();
    ShareHost host;
    Presentation& presentation = Presentation::shared();
    presentation.setCurrentPresentingHost(&host);
    DashboardCameraButton button;
    button.show();
    const bool before = presentation.enablePictureInPictureForLiveShares.get();
    QTest::mouseClick(button.pad(), Qt::LeftButton, {}, QPoint(20, 25));
    EXPECT_EQ(presentation.enablePictureInPictureForLiveShares.get(), !before);
    EXPECT_TRUE(cameras.asked.isEmpty());
    // Over shared content the pad shows the picture-in-picture icon, lit only while a
    // picture in picture is shown.
    button.refresh();
    if (presentation.layout() == SceneLayout::contentWithPictureInPicture) {
        EXPECT_EQ(button.pad()->symbol(), QStringLiteral("person.circle.fill"));
        EXPECT_DOUBLE_EQ(button.pad()->padOpacity(),
                         presentation.showsPictureInPicture() == PictureInPictureType::none ? 0.4 : 1.0);
    }
}

TEST_F(DashboardCameraButtonTest, ALiveSlideWithABackgroundImageTakesTheClickForThePictureInPicture)
{
    auto slide = std::make_shared<Slide>(QStringLiteral("Over a picture"));
    slide->backgroundImageFilename = QStringLiteral("background.png");
    auto card = std::make_shared<Card>(QStringLiteral("Card"), slide);
    auto document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                                   TarquelleDoc::defaultConfiguration());
    document->script()->currentCardId = card->id();
    Presentation& presentation = Presentation::shared();
    presentation.latestDoc = document;
    const bool before = presentation.enablePictureInPictureForLiveShares.get();
    DashboardCameraButton::toggleCamera();
    EXPECT_EQ(presentation.enablePictureInPictureForLiveShares.get(), !before);
    EXPECT_TRUE(cameras.asked.isEmpty());
}

TEST_F(DashboardCameraButtonTest, HoveringOnAndOffAsksForTheCameraListTwice)
{
    DashboardCameraButton button;
    button.show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(button.pad(), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button.pad(), &leave);
    EXPECT_EQ(cameras.asked, (QStringList{"update", "update"}));
}

TEST_F(DashboardCameraButtonTest, CopyDeepLinkPutsTheEscapedCameraLinkOnTheClipboard)
{
    cameras.mainCamera = SourceSelection::captureDevice(QStringLiteral("Desk Cam"));
    DashboardCameraButton button;
    emit button.contextMenu()->aboutToShow();
    ASSERT_EQ(button.contextMenu()->actions().size(), 1);
    QAction* copy = button.contextMenu()->actions().front();
    EXPECT_TRUE(copy->text().startsWith(QStringLiteral("Copy Deep Link")));
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vantle://camera/Desk%20Cam"));
    EXPECT_TRUE(button.copied());
    EXPECT_TRUE(test::spinUntil([&] { return !button.copied(); }, 5000));
}

} // namespace
} // namespace vantle
