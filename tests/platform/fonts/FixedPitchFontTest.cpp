// The face of monospaced text. The tests' font configuration (tests/support/TestMain.cpp)
// sends "monospace" to a proportional face, as a desktop does whose monospaced face declares
// no spacing; monospaced text must get a fixed-pitch family all the same.
#include "platform/fonts/FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

using namespace vantle;

namespace {

TEST(FixedPitchFontTest, ADesktopFixedFontThatIsNotFixedPitchGivesWayToAMonospacedFamilyOfItsSize)
{
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ASSERT_FALSE(QFontInfo(desktop).fixedPitch()) << "the tests' configuration sends monospace to "
                                                  << QFontInfo(desktop).family().toStdString();
    const QFont font = FixedPitchFont::system();
    const QFontInfo shown(font);
    EXPECT_TRUE(shown.fixedPitch());
    EXPECT_EQ(shown.family().toStdString(), "DejaVu Sans Mono");
    EXPECT_EQ(font.pointSizeF(), desktop.pointSizeF());
    EXPECT_EQ(font.pixelSize(), desktop.pixelSize());
    EXPECT_EQ(font.weight(), desktop.weight());
}

} // namespace
