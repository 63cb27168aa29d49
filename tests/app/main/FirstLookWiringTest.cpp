// What a new user meets first in the running program says what holds on this desktop:
// the companion popovers say when device discovery is unavailable, the Virtual Camera
// menu offers only the request that applies, the Help items say when nothing opens their
// address, the Debug Panel's answers and axes follow the program, the welcome window's
// tiles sit together under their heading, and the Doc inspector's empty media list reads
// as a list.
#include "tests/app/main/RunningProgram.h"

#include "app/control/DesktopOpener.h"
#include "app/dashboard/StudioLandingContent.h"
#include "app/editor/inspector/panel/InspectorDocumentTab.h"
#include "app/editor/inspector/panel/InspectorToolbar.h"
#include "app/editor/inspector/panel/InspectorView.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/link/views/DraftoraToolbarButton.h"
#include "app/link/views/ToolbarPopover.h"
#include "app/link/views/VeskoToolbarButtons.h"
#include "app/link/views/VeskoToolbarPromoButton.h"
#include "app/link/views/VideoConnectionStatusView.h"
#include "app/services/views/DebugInfoWindow.h"
#include "app/shell/Bundle.h"
#include "app/shell/DebugInfo.h"
#include "app/shell/ExtensionState.h"
#include "app/shell/ExternalLink.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/SceneWindow.h"
#include "metrics/views/Quantaro.h"
#include "platform/core/Defaults.h"
#include "platform/net/ServiceDiscoveryStatus.h"
#include "tests/support/MenuText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QDateTimeAxis>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::findAction;
using test::spinUntil;

QMessageBox* linkAlert()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("DesktopOpenFailure") && top->isVisible())
            return qobject_cast<QMessageBox*>(top);
    return nullptr;
}

TEST(FirstLookWiringTest, TheCompanionPopoversSayWhenDeviceDiscoveryIsUnavailable)
{
    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument(QStringLiteral("# Hello"), true);
    ASSERT_NE(window, nullptr);
    VeskoToolbarButtons* webcam = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (webcam = window->findChild<VeskoToolbarButtons*>()) != nullptr; }));
    VeskoToolbarPromoButton* promo = webcam->promoButton();
    ASSERT_NE(promo, nullptr);
    auto* drawing = window->findChild<DraftoraToolbarButton*>();
    ASSERT_NE(drawing, nullptr);
    auto* drawingLine = drawing->findChild<VideoConnectionStatusView*>();
    ASSERT_NE(drawingLine, nullptr);

    // What the program's own browsers and advertisers found at start (no daemon here, or one).
    ServiceDiscoveryStatus& discovery = ServiceDiscoveryStatus::shared();
    const std::optional<QString> found = discovery.unavailableReason.get();
    if (found) {
        EXPECT_TRUE(promo->scanningText().contains(*found)) << promo->scanningText().toStdString();
        EXPECT_TRUE(drawingLine->text().contains(*found)) << drawingLine->text().toStdString();
    }

    struct Case {
        std::optional<QString> reason;
        const char* webcamText;
        const char* drawingText;
    } cases[] = {
        {QStringLiteral("the Avahi daemon is not running"),
         "Device discovery is unavailable: the Avahi daemon is not running. Vesko on your iPhone or iPad can't find "
         "Vantle until discovery works.",
         "Device discovery is unavailable: the Avahi daemon is not running. Vantle can't find Draftora on your iPad "
         "until discovery works."},
        {std::nullopt, "Scanning for devices... Launch Vesko on your iPhone or iPad to connect",
         "Scanning for devices... Launch Draftora on your iPad to connect."},
    };
    for (const Case& c : cases) {
        discovery.setUnavailable(c.reason);
        ASSERT_TRUE(spinUntil([&] { return discovery.unavailableReason.get() == c.reason; }));
        EXPECT_EQ(promo->scanningText(), QString::fromUtf8(c.webcamText));
        EXPECT_EQ(drawingLine->text(), QString::fromUtf8(c.drawingText));
        // Nothing is looked for while discovery is unavailable: no busy indicator then.
        EXPECT_EQ(promo->showsBusyIndicator(), !c.reason);
        EXPECT_EQ(drawingLine->showsBusyIndicator(), !c.reason);
    }
    discovery.setUnavailable(found);
    // The webcam app's list says what holds here, not on another system.
    QStringList lines;
    for (QLabel* label : promo->popover()->findChildren<QLabel*>()) lines << label->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("• See your Vantle program feed or any other window on your desktop")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Mac")));
}

TEST(FirstLookWiringTest, TheVirtualCameraMenuOffersOnlyTheRequestThatApplies)
{
    test::RunningProgram program;
    QAction* install = findAction(program.app->commands().menus(), QStringLiteral("Install Camera Extension"));
    QAction* uninstall = findAction(program.app->commands().menus(), QStringLiteral("Uninstall Camera Extension"));
    ASSERT_NE(install, nullptr);
    ASSERT_NE(uninstall, nullptr);
    ExtensionState& state = ExtensionState::shared();
    const ExtensionState::Status before = state.status.get();
    using Status = ExtensionState::Status;
    struct Case {
        Status status;
        bool installOffered;
    } cases[] = {{Status::notInstalled, true}, {Status::installed, false},    {Status::uninstalled, true},
                 {Status::requiresReboot, false}, {Status::requiresApproval, false}, {Status::unknown, true}};
    for (const Case& c : cases) {
        state.status = c.status;
        EXPECT_EQ(install->isVisible(), c.installOffered) << int(c.status);
        EXPECT_EQ(uninstall->isVisible(), !c.installOffered) << int(c.status);
    }
    state.status = before;
}

TEST(FirstLookWiringTest, HelpItemsSayWhenNothingOnTheDesktopOpensTheirAddress)
{
    test::RunningProgram program;
    Defaults::standard().setValue(QStringLiteral("manual-url"), "https://docs.example.org/guide");
    Defaults::standard().setValue(QStringLiteral("support-email"), "help@example.org");
    QList<QUrl> asked;
    bool opens = false;
    DesktopOpener::setOpener([&](const QUrl& url) {
        asked << url;
        return opens;
    });
    const auto& menus = program.app->commands().menus();
    struct Case {
        QString item;
        const char* title;
        const char* address;
    } cases[] = {{QStringLiteral("Online Manual"), "No web browser opened.", "https://docs.example.org/guide"},
                 {QStringLiteral("Contact ") + ExternalLink::supportContactName(), "No mail program opened.",
                  "help@example.org"}};
    for (const Case& c : cases) {
        QAction* item = findAction(menus, c.item);
        ASSERT_NE(item, nullptr) << c.item.toStdString();
        item->trigger();
        QMessageBox* box = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (box = linkAlert()) != nullptr; })) << c.item.toStdString();
        EXPECT_TRUE(box->text().startsWith(QString::fromUtf8(c.title))) << box->text().toStdString();
        EXPECT_TRUE(box->text().contains(QString::fromUtf8(c.address))) << box->text().toStdString();
        box->close();
        ASSERT_TRUE(spinUntil([&] { return linkAlert() == nullptr; }));
    }
    EXPECT_EQ(asked.size(), 2);
    // Once something opens the address nothing more is said.
    opens = true;
    findAction(menus, QStringLiteral("Online Manual"))->trigger();
    test::spinEvents();
    EXPECT_EQ(linkAlert(), nullptr);
    EXPECT_EQ(asked.size(), 3);

    DesktopOpener::setOpener({});
    Defaults::standard().remove(QStringLiteral("manual-url"));
    Defaults::standard().remove(QStringLiteral("support-email"));
}

TEST(FirstLookWiringTest, TheDebugPanelsAxesSayTimeAndItsCameraAnswerSaysWhatItRestsOn)
{
    test::RunningProgram program;
    findAction(program.app->commands().menus(), QStringLiteral("Debug Panel"))->trigger();
    SceneWindow* panel = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (panel = program.app->window(QStringLiteral("debug-panel"))) != nullptr; }));
    auto* diagnostics = panel->findChild<DebugInfoWindow*>();
    ASSERT_NE(diagnostics, nullptr);
    Quantaro* charts = diagnostics->metricsView();
    ASSERT_NE(charts, nullptr);
    EXPECT_EQ(charts->memoryChart()->axes(Qt::Horizontal).front()->titleText(), QStringLiteral("Time"));
    auto* traffic = qobject_cast<QDateTimeAxis*>(charts->networkChart()->axes(Qt::Horizontal).front());
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->format(), QStringLiteral("HH:mm:ss"));

    // The note beside the answer follows the shared camera figures.
    const DebugInfo& info = DebugInfo::shared();
    auto* state = diagnostics->findChild<QLabel*>(QStringLiteral("virtualCameraState"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(), DebugInfoWindow::stateText(info.virtualCameraConnected.get(),
                                                        info.virtualCameraActiveStreamCount.get()));
    delete panel;
}

TEST(FirstLookWiringTest, TheWelcomeTilesStandRightUnderTheirHeadingAndTheVersionIsTheBuilds)
{
    test::RunningProgram program;
    SceneWindow* welcome = program.app->openWindow(QStringLiteral("landing"));
    ASSERT_NE(welcome, nullptr);
    welcome->show();
    auto* landing = welcome->findChild<StudioLandingContent*>();
    ASSERT_NE(landing, nullptr);
    ASSERT_TRUE(spinUntil([&] { return landing->isVisible(); }));
    test::spinEvents();

    // The heading is the panel's first line; the tiles follow it with no band between.
    QLabel* heading = nullptr;
    for (QLabel* label : landing->getStartedPanel()->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Get started")) heading = label;
    ASSERT_NE(heading, nullptr);
    const QWidget* panel = landing->getStartedPanel();
    const int headingBottom = heading->mapTo(panel, QPoint(0, heading->height())).y();
    const int tilesTop = landing->createBlankScriptButton()->mapTo(panel, QPoint(0, 0)).y();
    EXPECT_GE(tilesTop, headingBottom);
    EXPECT_LT(tilesTop - headingBottom, heading->height()) << "no empty band between the heading and the tiles";

    // One version in the window: the badge's, from the build; the heading names none.
    EXPECT_EQ(StudioLandingContent::welcomeTitle(), QStringLiteral("Welcome to %1!").arg(Bundle::name()));
    if (QWidget* panelOfVideos = landing->welcomePanel()) {
        QStringList texts;
        for (QLabel* label : panelOfVideos->findChildren<QLabel*>()) texts << label->text();
        EXPECT_TRUE(texts.contains(StudioLandingContent::welcomeTitle()));
    }
    delete welcome;
}

TEST(FirstLookWiringTest, TheDocInspectorsEmptyMediaListSaysSoAsAList)
{
    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument(QStringLiteral("# Hello"), true);
    ASSERT_NE(window, nullptr);
    DeckEditorWindow* editor = window->findChild<DocumentWindowRoot*>()->deckEditorWindow();
    auto* toolbar = editor->toolbar()->findChild<InspectorToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    toolbar->button(InspectorTab::doc)->click();
    InspectorDocumentTab* tab = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (tab = editor->findChild<InspectorDocumentTab*>()) && tab->isVisible(); }));
    QWidget* media = tab->findChild<QWidget*>(QStringLiteral("media"));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(qobject_cast<QGroupBox*>(media), nullptr) << "a header over a list, not a framed box like a field";
    auto* none = media->findChild<QLabel*>(QStringLiteral("noMediaFiles"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(tab->mediaRows().empty());
    EXPECT_TRUE(none->isVisible());
}

} // namespace
} // namespace vantle
