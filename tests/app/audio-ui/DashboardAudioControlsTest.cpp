// The dashboard's audio cell: two columns of input tiles up to a width of 288 pixels and
// three beyond, the microphone picker above them only while no source is selected, and a
// height that follows what it stacks.
#include "app/audio-ui/DashboardAudioControls.h"
#include "app/audio-ui/AudioOutputsView.h"

#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AudioState.h"
#include "app/audio/views/AddAudioSourceButton.h"
#include "app/audio/views/AudioInputsView.h"
#include "app/audio/views/PickMicButton.h"
#include "app/shell/ScreenCaptureState.h"
#include "tests/support/TestSupport.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(DashboardAudioControlsTest, ThreeColumnsOnlyAbove288Pixels)
{
    // Only the first pair spells out its type; the braced ones after it take the same type. 288
    // and 289 sit on either side of the switch, and 10 shows that even a very narrow cell keeps
    // two columns.
    for (auto [width, columns] : {std::pair{10, 2}, {288, 2}, {289, 3}, {1000, 3}})
        EXPECT_EQ(DashboardAudioControls::columnCount(width), columns) << width;

    DashboardAudioControls controls(AudioState::shared(), ScreenCaptureState::shared());
    controls.show();
    ASSERT_TRUE(test::spinUntil([&] { return controls.isVisible(); }));
    // The last step goes back to 288, so the grid must drop its third column again as well as gain
    // it.
    for (auto [width, columns] : {std::pair{288, 2}, {289, 3}, {288, 2}}) {
        controls.resize(width, controls.height());
        // Pending events are run first, so that layout work queued by the resize is done before
        // the columns are read.
        test::spinEvents();
        EXPECT_EQ(controls.inputs()->columns(), columns) << width;
    }
    EXPECT_EQ(controls.inputs()->padLayout(), AudioPadLayout::pad);
    EXPECT_NE(controls.addButton(), nullptr);
}

TEST(DashboardAudioControlsTest, ThePickerStandsBetweenTheOutputAndInputTilesOnlyWhileNoSourceIsSelected)
{
    AudioState& audio = AudioState::shared();
    // AudioState outlives each test, so the selection is set explicitly before the cell is built;
    // the picker must then be there from the start.
    audio.setSelectedSource(AudioSourceSelection::none());
    DashboardAudioControls controls(audio, ScreenCaptureState::shared());
    controls.show();
    ASSERT_TRUE(test::spinUntil([&] { return controls.isVisible(); }));
    ASSERT_NE(controls.picker(), nullptr);
    // The stacking order is read from the layout's indexes, which needs the concrete box layout.
    auto* column = qobject_cast<QVBoxLayout*>(controls.layout());
    ASSERT_NE(column, nullptr);
    ASSERT_NE(controls.outputs(), nullptr);
    EXPECT_EQ(column->indexOf(controls.outputs()), 0) << "the output tiles head the cell";
    EXPECT_LT(column->indexOf(controls.picker()), column->indexOf(controls.inputs()));
    EXPECT_EQ(controls.inputs()->picker(), nullptr) << "the tile grid shows no picker of its own";
    // Taken while the picker is present, as the height that the cell must fall below once a source
    // is selected.
    const int withPicker = controls.sizeHint().height();

    auto pad = std::make_shared<const AudioPlaceholderSource>(
        AudioPlaceholderSource{QStringLiteral("none-like"), QStringLiteral("Pad"), {}, {}});
    // Any selection other than none should remove the picker; a placeholder gives one without a
    // real audio device.
    audio.setSelectedSource(AudioSourceSelection::placeholder(pad));
    test::spinEvents();
    EXPECT_EQ(controls.picker(), nullptr);
    EXPECT_LT(controls.sizeHint().height(), withPicker) << "the cell shrinks to what it holds";

    // Going back to none must bring a picker back at its old place, index 1, not at the end of the
    // column. It also leaves the shared selection as the test first set it.
    audio.setSelectedSource(AudioSourceSelection::none());
    test::spinEvents();
    ASSERT_NE(controls.picker(), nullptr);
    EXPECT_EQ(column->indexOf(controls.picker()), 1) << "between the output tiles and the input grid";
}

} // namespace
} // namespace vantle
