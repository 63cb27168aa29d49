#include "app/sources/ScreenCastSources.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;

namespace {

class ScreenCastSourcesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    ScreenCastSources sources{defaults};
};

// Each share gets the first free name of its kind, none an X11 capture name could be,
// and its token is replaced (or dropped) by the next one the desktop gives.
TEST_F(ScreenCastSourcesTest, NamesAreFreshPerKindAndTokensAreReplaced)
{
    EXPECT_EQ(sources.newName(1), QStringLiteral("Shared Screen 1"));
    sources.remember({QStringLiteral("Shared Screen 1"), 1, QStringLiteral("t1")});
    EXPECT_EQ(sources.newName(1), QStringLiteral("Shared Screen 2"));
    EXPECT_EQ(sources.newName(2), QStringLiteral("Shared Window 1"));
    EXPECT_EQ(sources.newName(4), QStringLiteral("Shared Virtual Screen 1"));
    sources.remember({QStringLiteral("Shared Window 1"), 2, QStringLiteral("w1")});

    sources.remember({QStringLiteral("Shared Screen 1"), 1, QStringLiteral("t2")});
    EXPECT_EQ(sources.find(QStringLiteral("Shared Screen 1"))->restoreToken, QStringLiteral("t2"));
    sources.remember({QStringLiteral("Shared Screen 1"), 1, std::nullopt});
    EXPECT_FALSE(sources.find(QStringLiteral("Shared Screen 1"))->restoreToken);
    EXPECT_EQ(sources.find(QStringLiteral("Shared Window 1"))->restoreToken, QStringLiteral("w1"));
    EXPECT_EQ(sources.all().size(), 2u);
    EXPECT_FALSE(sources.find(QStringLiteral("Display 1920 x 1080")));

    // Kept in the settings file, for the next start.
    Defaults reread(defaults.filePath());
    EXPECT_EQ(ScreenCastSources(reread).all(), sources.all());
}

// A hand-edited or older settings file: entries of the wrong shape are left out, the rest stays.
TEST_F(ScreenCastSourcesTest, MalformedStoredEntriesAreLeftOut)
{
    defaults.setValue(ScreenCastSources::settingsKey, Json::parse(R"({
        "Shared Screen 1": {"source-type": 1, "restore-token": "ok"},
        "Shared Screen 2": "not an object",
        "Shared Screen 3": {"source-type": 3},
        "Shared Screen 4": {"source-type": -1},
        "Shared Window 1": {"source-type": 2, "restore-token": 7},
        "": {"source-type": 1}
    })"));
    const auto all = sources.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (ScreenCastSources::Source{QStringLiteral("Shared Screen 1"), 1, QStringLiteral("ok")}));
    EXPECT_EQ(all[1], (ScreenCastSources::Source{QStringLiteral("Shared Window 1"), 2, std::nullopt}));
    defaults.setValue(ScreenCastSources::settingsKey, Json::array());
    EXPECT_TRUE(sources.all().empty());
}

} // namespace
