/*
 * Feeds listings straight to accept() and checks what displayNames() returns before a listing,
 * after one with two displays and after an empty one, where no value and an empty list mean
 * different things.
 */
#include "app/sources/ScreenCapture.h"

#include <gtest/gtest.h>

using namespace vantle;

namespace {

// The screen capture over content the test hands it, without a desktop to ask.
class ListedScreenCapture final : public ScreenCapture {
public:
    ListedScreenCapture() : ScreenCapture(false) {}

protected:
    void queryDefaultBrowser(std::function<void(std::optional<QString>)> done) override { done(std::nullopt); }
};

TEST(ScreenCaptureDisplayNamesTest, NamesTheListedDisplaysWithTheSharedDesktopFirst)
{
    ListedScreenCapture capture;
    capture.sharedDesktopName.set(QStringLiteral("Display 1280 x 720"));
    EXPECT_FALSE(capture.displayNames()) << "nothing listed yet";

    // Display 2 is 1280 x 720, which matches the shared desktop's name, so it moves ahead of
    // display 1.
    capture.accept({{DisplayInfo{1, QRect(0, 0, 1920, 1080)}, DisplayInfo{2, QRect(1920, 0, 1280, 720)}}, {}});
    EXPECT_EQ(capture.displayNames(),
              (std::vector<QString>{QStringLiteral("Display 1280 x 720"), QStringLiteral("Display 1920 x 1080")}));

    capture.accept({{}, {}});
    EXPECT_EQ(capture.displayNames(), std::vector<QString>{}) << "listed, but no display";
    capture.sharedDesktopName.set(QString());
}

} // namespace
