// The running program on a desktop without xdg-open (and no browser): what the user asks
// to open on the web, from a menu or by a card that shares a web page, ends in an alert
// that names the missing tool and its package, and nothing waits for a page that never
// opened.
#include "tests/app/main/RunningProgram.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/ExternalLink.h"
#include "app/shell/Presentation.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/views/AppCommands.h"
#include "tests/support/AudioSession.h"
#include "tests/support/DisplayChild.h"
#include "tests/support/MenuText.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Each test runs on the X platform (the offscreen one opens nothing, whatever is installed).
class DesktopWithoutOpenerWiringTest : public test::AudioSessionSuite {
protected:
    // The alert the program shows when nothing could open an address, once visible.
    static QMessageBox* openFailureAlert()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("DesktopOpenFailure") && widget->isVisible())
                return qobject_cast<QMessageBox*>(widget);
        return nullptr;
    }

    // Waits for the alert about `address`; it says what is missing and how to get it.
    static void expectAlertAbout(const QString& address)
    {
        ASSERT_TRUE(test::spinUntil([] { return openFailureAlert() != nullptr; })) << "no alert for " << address.toStdString();
        QMessageBox* alert = openFailureAlert();
        EXPECT_TRUE(alert->text().contains(address)) << alert->text().toStdString();
        EXPECT_TRUE(alert->text().contains(QStringLiteral("xdg-open (Debian package xdg-utils)"))) << alert->text().toStdString();
        alert->close();
        test::spinEvents();
    }

    QTemporaryDir emptyBin;
};

TEST_F(DesktopWithoutOpenerWiringTest, TheHelpMenusOnlineManualSaysWhatIsMissing)
{
    bool handled = false;
    test::runInDisplayChild(handled);
    if (handled) return;
    test::RunningProgram program;
    ASSERT_TRUE(emptyBin.isValid());
    const test::OnlyOnPath noTools(emptyBin.path());
    QAction* manual = test::findAction(program.app->commands().menus(), QStringLiteral("Online Manual"));
    ASSERT_NE(manual, nullptr);
    const auto address = ExternalLink(ExternalLink::Kind::userGuide).url();
    ASSERT_TRUE(address.has_value());
    manual->trigger();
    expectAlertAbout(address->toDisplayString());
}

TEST_F(DesktopWithoutOpenerWiringTest, ACardSharingAWebPageSaysWhatIsMissingAndOffersNoBrowserWindow)
{
    bool handled = false;
    test::runInDisplayChild(handled);
    if (handled) return;
    const QString page = QStringLiteral("https://example.org/talk");
    const auto document = TarquelleDoc::fromText(QStringLiteral("# Talk"));
    document->script()->cards().front()->sharedSourceName = page;
    test::RunningProgram program;
    ASSERT_NE(program.openNewDocument([document] { return document; }, true), nullptr);
    ASSERT_TRUE(emptyBin.isValid());
    const test::OnlyOnPath noTools(emptyBin.path());

    Presentation::shared().next(document);
    expectAlertAbout(page);
    ScreenCaptureState& capture = ScreenCaptureState::shared();
    EXPECT_FALSE(capture.confirmingBrowserWindow.get()) << "no browser window is offered for a page that never opened";

    Presentation::shared().finish();
    test::spinEvents();
}

} // namespace
} // namespace vantle
