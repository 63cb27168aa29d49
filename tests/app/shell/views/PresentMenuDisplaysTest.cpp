/*
 * Checks how the Shared Desktop submenu follows a changing list of displays. The fixture hands
 * PresentMenu a function that returns its `displays` member; listed() replaces that member and
 * emits the capture's change signal, and choices() reads back the entries the menu then shows. The
 * chosen name lives in the shared ScreenCaptureState, apart from the list, so it can outlast the
 * display it names.
 */
#include "tests/app/shell/views/AppFixture.h"

#include "app/shell/ScreenCaptureState.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/PresentMenu.h"

#include <QAction>
#include <QMenu>

namespace vantle::test {
namespace {

class PresentMenuDisplaysTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        PresentMenu::setDisplayNames([this] { return displays; });
        menu = app->commands().presentMenu();
        openActive(document({QStringLiteral("One")}));
    }
    void TearDown() override
    {
        // The installed function captures this fixture and is held statically, so it has to go
        // before the fixture does.
        PresentMenu::setDisplayNames({});
        ScreenCaptureState::shared().sharedDesktopName.set(QString());
        AppFixture::TearDown();
    }
    // As the screen capture does when its lists change.
    void listed(std::optional<std::vector<QString>> names)
    {
        // Stored before the signal, because the menu fetches the names through the function when
        // it is notified.
        displays = std::move(names);
        emit ScreenCaptureState::shared().changed();
    }
    QStringList choices() const
    {
        QStringList result;
        for (const QAction* action : menu->sharedDesktop()->actions())
            result << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
        return result;
    }

    // nullopt stands for no list at all, which is different from a list without displays.
    std::optional<std::vector<QString>> displays;
    PresentMenu* menu = nullptr;
};

TEST_F(PresentMenuDisplaysTest, SharedDesktopOffersTheListedDisplaysAndStoresTheChoice)
{
    ScreenCaptureState& capture = ScreenCaptureState::shared();
    // The name is stored before any display is listed; the mark comes from matching it against the
    // entries.
    capture.sharedDesktopName.set(QStringLiteral("Display 1280 x 720"));
    listed(std::vector<QString>{QStringLiteral("Display 1920 x 1080"), QStringLiteral("Display 1280 x 720")});
    EXPECT_EQ(choices(), (QStringList{QStringLiteral("Display 1920 x 1080"), QStringLiteral("Display 1280 x 720 *")}));

    menu->sharedDesktop()->actions()[0]->trigger();
    EXPECT_EQ(capture.sharedDesktopName.get(), QStringLiteral("Display 1920 x 1080"));
    EXPECT_EQ(choices(), (QStringList{QStringLiteral("Display 1920 x 1080 *"), QStringLiteral("Display 1280 x 720")}));

    // A display unplugged: its choice goes; a stored name no display has marks nothing.
    listed(std::vector<QString>{QStringLiteral("Display 1280 x 720")});
    EXPECT_EQ(choices(), QStringList{QStringLiteral("Display 1280 x 720")});
    EXPECT_EQ(capture.sharedDesktopName.get(), QStringLiteral("Display 1920 x 1080"));

    // The list gone (the capture lost its access): no choices, the name stays.
    listed(std::nullopt);
    EXPECT_TRUE(choices().isEmpty());
    EXPECT_EQ(capture.sharedDesktopName.get(), QStringLiteral("Display 1920 x 1080"));
}

} // namespace
} // namespace vantle::test
