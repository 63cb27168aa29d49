// The "Get Ready..." banner over a real recorder: shown exactly while the recorder
// prepares (from the start request to the recording service's first answer, also a
// failing one), and present in the teleprompter window only while the application holds
// a recorder.
#include "app/dashboard/RecordingPromptOverlay.h"

#include "app/dashboard/MirroredView.h"
#include "app/dashboard/TeleprompterWindowContent.h"
#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "app/shell/HUDService.h"
#include "app/shell/views/DesktopHUD.h"
#include "platform/core/Defaults.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vantle {
namespace {

TEST(RecordingPromptOverlayTest, ShownAndPulsingExactlyWhileTheRecorderPrepares)
{
    auto recorder = std::make_shared<output::Recorder>();
    QWidget hud;
    auto* overlay = new RecordingPromptOverlay(recorder, &hud);
    hud.show();
    EXPECT_EQ(overlay->text()->text(), QStringLiteral("Get Ready..."));
    for (const bool preparing : {false, true, true, false, true}) {
        SCOPED_TRACE(preparing);
        recorder->preparing = preparing;
        EXPECT_EQ(overlay->isVisible(), preparing);
        EXPECT_EQ(overlay->pulsing(), preparing);
    }
    recorder->preparing = false;
}

TEST(RecordingPromptOverlayTest, TheServicesFirstAnswerEndsItAlsoWhenItIsAFailure)
{
    // No recording service runs on this bus, and none is built beside this test to be
    // started: the start request is answered with an error, which may come at once.
    output::Recorder::setReplyTimeouts(2000, 2000);
    auto recorder = std::make_shared<output::Recorder>();
    QWidget hud;
    auto* overlay = new RecordingPromptOverlay(recorder, &hud);
    hud.show();
    bool answered = false;
    recorder->startRecording([&] { answered = true; });
    if (!answered) EXPECT_TRUE(overlay->isVisible()) << "shown while the answer is awaited";
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(recorder->failure.get().isEmpty());
    output::Recorder::setReplyTimeouts(10000, 30000);
}

TEST(RecordingPromptOverlayTest, TheTeleprompterWindowHoldsItWhileARecorderExists)
{
    AppState& app = AppState::shared();
    app.recorder = nullptr;
    std::unique_ptr<MirroredView> content(
        static_cast<MirroredView*>(TeleprompterWindowContent::make(HUDService::shared(), Defaults::standard())));
    auto* hud = static_cast<DesktopHUD*>(content->content());
    content->show();
    EXPECT_EQ(hud->prompt(), nullptr);

    auto recorder = std::make_shared<output::Recorder>();
    app.recorder = recorder;
    auto* prompt = qobject_cast<RecordingPromptOverlay*>(hud->prompt());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->recorder(), recorder);
    EXPECT_FALSE(prompt->isVisible()) << "present but empty until the recorder prepares";
    recorder->preparing = true;
    EXPECT_TRUE(prompt->isVisible());
    // It sits between the content and the control row.
    hud->layout()->activate();
    EXPECT_LT(prompt->geometry().bottom(), hud->controlRow()->geometry().top() + 1);

    app.recorder = nullptr;
    EXPECT_EQ(hud->prompt(), nullptr);
    recorder->preparing = false;
}

} // namespace
} // namespace vantle
