// The calibration's faces over a preview follow the run: get ready, clap, then one
// marking sheet that only "Try again", "Cancel" or saving close.
#include "app/audio-ui/DelayCalculatorMarkupView.h"
#include "app/audio-ui/DelayCalculatorView.h"
#include "app/audio-ui/FrameVisualisation.h"
#include "app/audio-ui/WaveformClicker.h"
#include "app/sources/views/VideoPlayerView.h"
#include "app/shell/AppState.h"
#include "app/shell/Recorder.h"
#include "tests/app/audio-ui/support/CalibrationRun.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// A recorder whose start the test answers.
class HeldRecorder : public Recorder {
public:
    void startRecording(std::function<void()> completion) override { start = std::move(completion); }
    void stopRecording() override {}
    void appendCardLog(const Card&) override {}
    std::function<void()> start;
};

class DelayCalculatorViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DelayCalculator::setRecorderMaker([this](const QString&) {
            recorders.push_back(std::make_shared<HeldRecorder>());
            return recorders.back();
        });
        preview.resize(640, 360);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }
    void TearDown() override
    {
        AppState::shared().delayCalculator = nullptr;
        DelayCalculator::setRecorderMaker({});
    }
    DelayCalculatorView* faceOver(QWidget& window, const std::shared_ptr<DelayCalculator>& calculator)
    {
        auto* view = new DelayCalculatorView(calculator, &window);
        view->setGeometry(window.rect());
        view->show();
        return view;
    }

    QWidget preview;
    std::vector<std::shared_ptr<HeldRecorder>> recorders;
};

TEST_F(DelayCalculatorViewTest, TheFaceFollowsTheRunAndTheRecordedRunOpensOneSheet)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
    AppState::shared().startDelayCalculation(AudioSourceSelection::none());
    auto calculator = AppState::shared().delayCalculator.get();
    DelayCalculatorView* face = faceOver(preview, calculator);
    EXPECT_EQ(face->faceText(), QString::fromLatin1(DelayCalculatorView::getReadyText));
    recorders[0]->start();
    EXPECT_EQ(face->faceText(), QString::fromLatin1(DelayCalculatorView::clapText));

    // A second preview follows the same run; only one sheet opens.
    QWidget other;
    other.resize(320, 180);
    other.show();
    DelayCalculatorView* second = faceOver(other, calculator);
    ASSERT_TRUE(test::ClapMovie{}.writeMovie(calculator->url()));
    QSignalSpy analysed(calculator.get(), &DelayCalculator::analysisFinished);
    calculator->recordingFinished();
    EXPECT_TRUE(face->faceText().isEmpty());
    EXPECT_TRUE(second->faceText().isEmpty());
    ASSERT_TRUE(face->sheet());
    EXPECT_FALSE(second->sheet());
    EXPECT_TRUE(face->sheet()->isVisible());
    ASSERT_TRUE(face->markupView());
    EXPECT_GE(face->markupView()->minimumWidth(), 500);
    EXPECT_GE(face->markupView()->minimumHeight(), 400);

    // Neither Escape nor closing the window ends it.
    QTest::keyClick(face->sheet(), Qt::Key_Escape);
    face->sheet()->close();
    test::spinEvents();
    ASSERT_TRUE(face->sheet());
    EXPECT_TRUE(face->sheet()->isVisible());

    // The strip shows once the analysis is in.
    ASSERT_TRUE(analysed.wait(20000));
    EXPECT_TRUE(face->markupView()->clicker()->frameStrip());

    // "Try again": a new run of the same source replaces this one, from the get-ready face.
    face->markupView()->tryAgainButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return AppState::shared().delayCalculator.get() != calculator; }));
    auto next = AppState::shared().delayCalculator.get();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->audioSourceSelection(), calculator->audioSourceSelection());
    EXPECT_EQ(next->state.get(), DelayCalculator::State::idle);
    EXPECT_EQ(recorders.size(), 2u);
}

TEST_F(DelayCalculatorViewTest, CancelEndsTheCalibrationAndItsSheet)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
    auto calculator = test::finishedCalibration();
    ASSERT_TRUE(calculator);
    AppState::shared().delayCalculator = calculator;
    QPointer<DelayCalculatorView> face = faceOver(preview, calculator);
    ASSERT_TRUE(face->sheet());
    // The harness drops the face when the calibration ends, as the previews do.
    AppState::shared().delayCalculator.sink(&preview, [face](const std::shared_ptr<DelayCalculator>& now) {
        if (!now && face) delete face.data();
    });
    QPointer<QDialog> sheet = face->sheet();
    face->markupView()->cancelButton()->click();
    ASSERT_TRUE(test::spinUntil([] { return AppState::shared().delayCalculator.get() == nullptr; }));
    EXPECT_FALSE(face);
    EXPECT_FALSE(sheet);
}

// The marking sheet as the user meets it, with both marks set: kept as a picture for a
// person to look at (VANTLE_SCREENSHOT_DIR names where it goes).
TEST_F(DelayCalculatorViewTest, TheMarkingSheetWithBothMarks)
{
    VANTLE_SKIP_IF_MISSING(test::missingPrograms({QStringLiteral("ffmpeg")}));
    auto calculator = test::finishedCalibration();
    ASSERT_TRUE(calculator);
    AppState::shared().delayCalculator = calculator;
    DelayCalculatorView* face = faceOver(preview, calculator);
    ASSERT_TRUE(face->markupView());
    QDialog* sheet = face->sheet();
    sheet->resize(720, 520);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    FrameVisualisation* strip = face->markupView()->clicker()->frameStrip();
    ASSERT_TRUE(strip);
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->barRect(30).center().toPoint());
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->barRect(34).center().toPoint());
    ASSERT_TRUE(test::spinUntil([&] {
        const QImage picture = sheet->grab().toImage();
        // The movie shows the flash frame: its middle is white.
        const QWidget* movie = face->markupView()->clicker()->playerView();
        const QPoint middle = movie->mapTo(sheet, movie->rect().center());
        return picture.pixelColor(middle).lightness() > 200;
    }));
    const QImage picture = sheet->grab().toImage();
    EXPECT_EQ(picture.pixelColor(strip->mapTo(sheet, strip->barRect(30).topLeft().toPoint() + QPoint(1, 0))).rgb(),
              QColor(255, 59, 48).rgb());
    if (const QByteArray dir = qgetenv("VANTLE_SCREENSHOT_DIR"); !dir.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("DelayCalibrationSheet.png")));
}

} // namespace
} // namespace vantle
