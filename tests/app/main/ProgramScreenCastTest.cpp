// The running program's parts on a Wayland session, where the desktop's ScreenCast portal
// chooses what is shared: the stand-in portal on the test's session bus, a private
// PipeWire this process joins, and the parts built as the application builds them.
// Present › Share Desktop puts the shared screen into the program picture; the parts made
// again (the program restarted) share it again with the portal's token, without a dialog;
// a cancelled dialog leaves the program presenting and says why.
#include "app/main/ProgramParts.h"
#include "app/shell/Presentation.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/VirtualCameraRenderer.h"
#include "app/shell/views/ProgramWindow.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/ScreenCastSources.h"
#include "platform/core/Defaults.h"
#include "tests/platform/media/PipeWireFixture.h"
#include "tests/support/ScreenCastPortalRunner.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::spinUntil;

// The shared screen's magenta at the picture's centre, give or take the conversions.
bool showsTheScreen(const QImage& picture)
{
    if (picture.isNull()) return false;
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return centre.red() > 200 && centre.blue() > 200 && centre.green() < 60;
}

class ProgramScreenCastTest : public test::PrivatePipeWireSuite {
protected:
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(test::ScreenCastPortalRunner::prerequisites());
        PrivatePipeWireSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        VANTLE_REQUIRE_READY(portal.start(*pipeWire, {QStringLiteral("--size"), QStringLiteral("640x360"),
                                                      QStringLiteral("--colour"), QStringLiteral("0xffff00ff")}));
        // A pure Wayland session, as the capture layer sees it.
        savedDisplay_ = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        qputenv("WAYLAND_DISPLAY", "wayland-test");
    }
    void TearDown() override
    {
        qunsetenv("WAYLAND_DISPLAY");
        if (!savedDisplay_.isEmpty()) qputenv("DISPLAY", savedDisplay_);
    }

    static ScreenCapture& capture() { return dynamic_cast<ScreenCapture&>(ScreenCaptureState::shared()); }

    // Share Desktop, as the Present menu does it, until the program answered.
    static void shareDesktop()
    {
        bool done = false;
        Presentation::shared().startSharing([&] { done = true; });
        EXPECT_TRUE(spinUntil([&] { return done; }, 60000)) << "Share Desktop never finished";
    }

    test::ScreenCastPortalRunner portal;
    QByteArray savedDisplay_;
};

TEST_F(ProgramScreenCastTest, ShareDesktopShowsTheScreenAndSharesItAgainAfterARestartWithoutDialog)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "after the restart");
        ProgramParts parts;
        VirtualCameraRenderer::shared().start();   // as the application does once launched
        ASSERT_TRUE(capture().choosesThroughDesktop());
        ProgramWindow window;
        window.resize(480, 270);
        window.show();

        shareDesktop();
        ASSERT_TRUE(Presentation::shared().currentPresentingHost()) << capture().shareProblem.get().value_or(QString()).toStdString();
        EXPECT_EQ(capture().sharedDesktopName.get(), QStringLiteral("Shared Screen 1"));
        EXPECT_TRUE(spinUntil([&] { return showsTheScreen(window.grab().toImage()); }, 30000))
            << "the program picture does not show the shared screen";
        // One dialog, the first time; the restart restored the choice with its token.
        EXPECT_EQ(portal.dialogs(), 1u);
        EXPECT_EQ(portal.restores(), uint(run));
        const auto stored = capture().screenCastSources().find(QStringLiteral("Shared Screen 1"));
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->restoreToken);
        EXPECT_NE(capture().allNames.get().end(),
                  std::find(capture().allNames.get().begin(), capture().allNames.get().end(), QStringLiteral("Shared Screen 1")));

        bool stopped = false;
        Presentation::shared().stopSharing([&] { stopped = true; });
        EXPECT_TRUE(spinUntil([&] { return stopped; }, 20000));
    }
}

// A token the desktop no longer honours asks again, once, and the new token replaces it.
TEST_F(ProgramScreenCastTest, RefusedTokenAsksAgainAndKeepsTheNewToken)
{
    std::optional<QString> first;
    {
        ProgramParts parts;
        shareDesktop();
        first = capture().screenCastSources().find(QStringLiteral("Shared Screen 1")).value_or(ScreenCastSources::Source{}).restoreToken;
        ASSERT_TRUE(first);
    }
    portal.control(QStringLiteral("SetTokenPolicy"), {QStringLiteral("reject")});
    ProgramParts parts;
    shareDesktop();
    EXPECT_TRUE(Presentation::shared().currentPresentingHost());
    EXPECT_EQ(portal.dialogs(), 2u);
    const auto stored = capture().screenCastSources().find(QStringLiteral("Shared Screen 1"));
    ASSERT_TRUE(stored && stored->restoreToken);
    EXPECT_NE(*stored->restoreToken, *first);
}

// The dialog cancelled or refused: nothing is shared, the program goes on presenting, and
// the reason is shown to the user.
TEST_F(ProgramScreenCastTest, CancelledDialogLeavesTheProgramPresentingAndSaysWhy)
{
    ProgramParts parts;
    VirtualCameraRenderer::shared().start();
    portal.control(QStringLiteral("SetStartResponse"), {QVariant::fromValue(1u)});
    shareDesktop();
    EXPECT_FALSE(Presentation::shared().currentPresentingHost());
    ASSERT_TRUE(capture().shareProblem.get());
    EXPECT_TRUE(capture().shareProblem.get()->contains(QLatin1String("cancelled")));
    QMessageBox* notice = nullptr;
    EXPECT_TRUE(spinUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("share-refused") && widget->isVisible())
                notice = qobject_cast<QMessageBox*>(widget);
        return notice != nullptr;
    }));
    if (notice) {
        EXPECT_EQ(notice->text(), *capture().shareProblem.get());
        notice->close();
    }
    EXPECT_TRUE(capture().screenCastSources().all().empty());

    // Still presenting: the next Share Desktop that the user lets through shares.
    portal.control(QStringLiteral("SetStartResponse"), {QVariant::fromValue(0u)});
    shareDesktop();
    EXPECT_TRUE(Presentation::shared().currentPresentingHost());
    EXPECT_FALSE(capture().shareProblem.get());
    EXPECT_EQ(portal.dialogs(), 2u);
}

} // namespace
} // namespace vantle
