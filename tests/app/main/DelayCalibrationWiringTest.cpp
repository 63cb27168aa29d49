// The program's parts start the clap test from the audio delay panel: "Calculate" makes a
// calibration of the panel's source the current one, recording through the recording
// client, and its get-ready face shows over the camera preview and over the card preview
// of a document window, in front of its camera HUD and camera bubble.
#include "tests/app/main/RunningProgram.h"

#include "app/audio-ui/AudioDelayPanel.h"
#include "app/audio-ui/DelayCalculatorView.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/FakeRouter.h"
#include "app/editor/window/DeckSlideEditor.h"
#include "app/editor/window/PictureInPicturePreview.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/output/Recorder.h"
#include "app/output/views/CameraHUDOverlay.h"
#include "app/output/views/CameraPreview.h"
#include "app/output/views/DelayCalculatorHarness.h"
#include "app/shell/AppState.h"
#include "app/shell/DelayCalculator.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class DelayCalibrationWiringTest : public test::AudioSessionSuite {};

TEST_F(DelayCalibrationWiringTest, CalculateInTheDelayPanelShowsTheCalibrationOverTheCameraAndCardPreviews)
{
    test::RunningProgram program;
    CameraPreview preview(false);
    preview.resize(800, 450);
    preview.show();
    ASSERT_FALSE(preview.delayCalculationHarness()->isVisible());
    // A card whose background image gets it the camera bubble.
    const auto doc = TarquelleDoc::fromText(QStringLiteral("# Hello"));
    const auto card = doc->script()->cards().front();
    if (!card->slide.get()) card->slide.set(std::make_shared<Slide>());
    card->slide.get()->backgroundImageFilename.set(QStringLiteral("backdrop.png"));
    DocumentWindow* window = program.openNewDocument([doc] { return doc; }, true);
    ASSERT_NE(window, nullptr);
    DeckSlideEditor* editor = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (editor = window->findChild<DeckSlideEditor*>()) != nullptr; }));
    ASSERT_NE(editor->bubble(), nullptr);
    EXPECT_FALSE(editor->delayCalculationHarness()->isVisible());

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


    // The card preview shows the same face, over the whole box and in front of the HUD,
    // which lies in front of the bubble.
    DelayCalculatorHarness* harness = editor->delayCalculationHarness();
    EXPECT_TRUE(harness->isVisible());
    ASSERT_NE(qobject_cast<DelayCalculatorView*>(harness->face()), nullptr);
    EXPECT_EQ(qobject_cast<DelayCalculatorView*>(harness->face())->faceText(),
              QString::fromLatin1(DelayCalculatorView::getReadyText));
    EXPECT_EQ(harness->geometry(), editor->rect());
    QList<QWidget*> stacked;
    for (QObject* child : editor->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) stacked << widget;
    const auto at = [&](QWidget* w) { return stacked.indexOf(w); };
    EXPECT_LT(at(editor->bubble()), at(editor->hudOverlay()));
    EXPECT_LT(at(editor->hudOverlay()), at(harness));
    const QPoint bubbleCentre = editor->bubble()->geometry().center();
    EXPECT_TRUE(harness->isAncestorOf(editor->childAt(bubbleCentre)))
        << "the face takes the pointer over the bubble";

    AppState::shared().delayCalculator = nullptr;
    EXPECT_FALSE(preview.delayCalculationHarness()->isVisible());
    EXPECT_FALSE(harness->isVisible());
    EXPECT_EQ(harness->face(), nullptr);
}

} // namespace
} // namespace vantle
