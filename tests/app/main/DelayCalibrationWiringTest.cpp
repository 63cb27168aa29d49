// The program's parts start the clap test from the audio delay panel: "Calculate" makes a
// calibration of the panel's source the current one, recording through the recording
// client, and its get-ready face shows over the camera preview.
#include "tests/app/main/RunningProgram.h"

#include "app/audio-ui/AudioDelayPanel.h"
#include "app/audio-ui/DelayCalculatorView.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/FakeRouter.h"
#include "app/output/Recorder.h"
#include "app/output/views/CameraPreview.h"
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class DelayCalibrationWiringTest : public test::AudioSessionSuite {};

TEST_F(DelayCalibrationWiringTest, CalculateInTheDelayPanelShowsTheCalibrationOverTheCameraPreview)
{
    test::RunningProgram program;
    CameraPreview preview(false);
    preview.resize(800, 450);
    preview.show();
    ASSERT_FALSE(preview.delayCalculationHarness()->isVisible());

    const auto placeholder = std::make_shared<const AudioPlaceholderSource>(
        AudioPlaceholderSource{QStringLiteral("calibration-pad"), QStringLiteral("Pad"), QString(), QString()});
    const AudioSourceSelection source = AudioSourceSelection::placeholder(placeholder);
    auto router = std::make_shared<FakeRouter>(std::nullopt, source, false, nullptr, 1, false);
    bool dismissed = false;
    AudioDelayPanel panel(router, [&] { dismissed = true; });
    panel.calculateButton()->click();
    EXPECT_TRUE(dismissed);
    ASSERT_TRUE(test::spinUntil([] { return AppState::shared().delayCalculator.get() != nullptr; }));

    const auto calculator = AppState::shared().delayCalculator.get();
    EXPECT_EQ(calculator->audioSourceSelection(), source);
    // The run records through the recording client, into its own movie.
    EXPECT_TRUE(std::dynamic_pointer_cast<output::Recorder>(calculator->recorder()));
    EXPECT_EQ(std::dynamic_pointer_cast<output::Recorder>(calculator->recorder())->outputPath(), calculator->url());
    EXPECT_TRUE(preview.delayCalculationHarness()->isVisible());
    auto* face = preview.delayCalculationHarness()->findChild<DelayCalculatorView*>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->faceText(), QString::fromLatin1(DelayCalculatorView::getReadyText));

    AppState::shared().delayCalculator = nullptr;
    EXPECT_FALSE(preview.delayCalculationHarness()->isVisible());
}

} // namespace
} // namespace vantle
