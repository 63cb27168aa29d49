// The drawing-app remote commands: their texts, URL command paths and the parsing of
// those paths.
#include "app/link/BasicControlMessage.h"
#include "app/link/DraftoraControlMessage.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using D = DraftoraControlMessage;

// Checks each command's texts and looks it up again by its raw text. The rows stand in the order
// of allDraftoraControlMessages, so a command added or moved there needs its row at the same place
// here.
TEST(DraftoraControlMessage, TextsOfEveryCommand)
{
    struct Case {
        D command;
        const char* raw;
        const char* title;
        const char* symbol;
        bool number;
    };
    const Case cases[] = {
        {D::clearDrawing, "spacebar", "Clear Drawing", "trash", false},
        {D::selectToolByNumber, "select-tool", "Select Pen", "paintbrush.pointed", true},
        {D::selectEraseTool, "erase-tool", "Select Erase Tool", "eraser", false},
        {D::selectLassoTool, "lasso-tool", "Select Lasso Tool", "lasso", false},
        {D::selectLaserPointer, "laser-pointer", "Select Laser Pointer",
         "point.fill.topleft.down.curvedto.point.fill.bottomright.up", false},
        {D::toggleLiveTitles, "toggle-live-titles", "Toggle Live Titles", "t.square", false},
        {D::selectLanguageByNumber, "select-language", "Select Live Titles Language", "character.bubble", true},
        {D::undoDrawing, "undo-drawing", "Undo Drawing", "arrow.uturn.backward.circle", false},
        {D::redoDrawing, "redo-drawing", "Redo Drawing", "arrow.uturn.forward.circle", false},
        {D::backwardOneFrame, "backward-one-frame", "Previous Frame", "backward.frame", false},
        {D::togglePlayback, "toggle-playback", "Play/Pause", "play", false},
        {D::forwardOneFrame, "forward-one-frame", "Next Frame", "forward.frame", false},
        {D::selectCanvas, "select-canvas", "Select Canvas", "square.fill", true},
    };
    // An assertion that ends the test, because the loop below indexes allDraftoraControlMessages
    // by row number and would run past its end if it were shorter than the table.
    ASSERT_EQ(std::size(cases), allDraftoraControlMessages.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(allDraftoraControlMessages[i], c.command);
        EXPECT_EQ(rawValue(c.command), c.raw);
        EXPECT_EQ(title(c.command), c.title);
        EXPECT_EQ(systemImageName(c.command), c.symbol);
        EXPECT_EQ(takesNumber(c.command), c.number);
        EXPECT_EQ(draftoraControlMessageFromRawValue(c.raw), c.command);
    }
    // The lookup is case-sensitive and goes by raw text, not by a name derived from the
    // enumerator: clearDrawing answers to "spacebar", so "clear-drawing" finds nothing.
    EXPECT_EQ(draftoraControlMessageFromRawValue("Spacebar"), std::nullopt);
    EXPECT_EQ(draftoraControlMessageFromRawValue("clear-drawing"), std::nullopt);
}

TEST(DraftoraControlMessage, PathsCarryANumberOnlyWhereOneIsTaken)
{
    EXPECT_EQ(path(D::selectToolByNumber, 3), "ipad-control/select-tool/3");
    EXPECT_EQ(path(D::selectLanguageByNumber, -1), "ipad-control/select-language/-1");
    // The 3 is dropped without an error, because erase-tool takes no number.
    EXPECT_EQ(path(D::selectEraseTool, 3), "ipad-control/erase-tool");
    // A command that takes a number but is given none ends at its raw text, with no trailing
    // slash.
    EXPECT_EQ(path(D::selectCanvas), "ipad-control/select-canvas");
    EXPECT_EQ(path(D::clearDrawing), "ipad-control/spacebar");
}

TEST(DraftoraControlMessage, ParsingPathComponents)
{
    // A parsed number is expected as the single entry of the integer list, while the string and
    // float lists stay absent rather than empty.
    const auto numbered = [](D command, qint64 n) {
        return BasicControlMessage(command, std::nullopt, std::nullopt, QList<qint64>{n});
    };
    struct Case {
        QStringList components;
        std::optional<BasicControlMessage> expected;
    };
    // The raw text is the second component and the number the third. A missing number is accepted,
    // but one that is present must parse as a whole: "+7" gives 7, while "", " 1" and "1.5" refuse
    // the path. The lowest 64-bit value still fits; 9223372036854775808 is one above the highest
    // and is refused. For erase-tool the third component is not looked at, so "x" does no harm.
    const Case cases[] = {
        {{"/", "select-language", "2"}, numbered(D::selectLanguageByNumber, 2)},
        {{"/", "select-language", "x"}, std::nullopt},
        {{"/", "select-language", ""}, std::nullopt},
        {{"/", "select-language"}, BasicControlMessage(D::selectLanguageByNumber)},
        {{"/", "erase-tool", "x"}, BasicControlMessage(D::selectEraseTool)},
        {{"/", "select-tool", "+7"}, numbered(D::selectToolByNumber, 7)},
        {{"/", "select-canvas", "-9223372036854775808"}, numbered(D::selectCanvas, INT64_MIN)},
        {{"/", "select-canvas", "9223372036854775808"}, std::nullopt},
        {{"/", "select-tool", "1.5"}, std::nullopt},
        {{"/", "select-tool", " 1"}, std::nullopt},
        {{"/", "Spacebar"}, std::nullopt},
        {{"/"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BasicControlMessage::parse(c.components), c.expected) << c.components.join(' ').toStdString();
}

} // namespace
} // namespace vantle
