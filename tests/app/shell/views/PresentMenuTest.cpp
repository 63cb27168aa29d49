/*
 * Drives the Present menu through its actions and key equivalents and checks titles, enabled and
 * checked states against the shared Presentation, Settings and ScreenCaptureState. Fakes for the
 * slide service and the presenting host stand behind the menu, so a test decides whether builds
 * are pending and what is being shown. Some actions take effect at once, while sharing and ending
 * run in a later turn of the event loop, where the tests wait with spinUntil. The state is shared
 * by the whole process, so the fixture undoes it after each test.
 */
#include "platform/core/Json.h"
#include "tests/app/shell/views/AppFixture.h"

#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/Settings.h"
#include "app/shell/SlideService.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/PresentMenu.h"
#include "tests/support/MenuText.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle::test {
namespace {

// The slide renderer as far as the menu asks it: whether the live slide has builds left.
class FakeSlideService : public SlideService {
public:
    void present(const std::shared_ptr<Slide>&, const std::shared_ptr<TarquelleDoc>&, bool) override {}
    void clearSlides() override {}
    // Builds count only for a step forward; a step back never reports a pending action.
    bool hasPendingAction(int step) const override { return step == +1 && pendingBuilds > 0; }
    void performAction(int) override {}
    int pendingBuilds = 0;
};

// A host showing something that is no screen capture (a camera, a movie).
class FakeHost : public PresentingHost {
public:
    class Shown : public Presentable {
    public:
        QString presentationIdentifier() const override { return QStringLiteral("Movie clip.mov"); }
    };
    // Calls `done` before returning, so any delay a test sees comes from the caller and not from
    // the host.
    void stop(std::function<void()> done) override
    {
        ++stops;
        if (done) done();
    }
    std::shared_ptr<Presentable> presentable() const override { return shown; }
    std::shared_ptr<Presentable> shown = std::make_shared<Shown>();
    int stops = 0;
};

// The screen capture while it shows a display.
class SharingCapture : public ScreenCaptureState {
public:
    // Hands out the same kind of presentable as FakeHost, so what tells the two apart for the menu
    // is the host itself, not what it shows.
    std::shared_ptr<Presentable> presentable() const override { return std::make_shared<FakeHost::Shown>(); }
};

class PresentMenuTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Drops a side saved earlier so that the default, left, applies.
        Defaults::standard().remove(QStringLiteral("aside-3d-left"));
        SlideService::install(&slides);
        menu = app->commands().presentMenu();
    }
    // Takes the shared objects back before the fixture's members go: Presentation lets go of its
    // host and document, and the slide service, a member here, is uninstalled. The layout can only
    // be toggled, hence the check first; an unconditional toggle would switch Aside 3D on. The
    // base class comes last, as the application it set up is still needed until then.
    void TearDown() override
    {
        Presentation& presentation = Presentation::shared();
        presentation.setCurrentPresentingHost(nullptr);
        if (presentation.layout() == SceneLayout::aside3D) presentation.toggleAside3D();
        presentation.latestDoc = nullptr;
        SlideService::install(nullptr);
        ScreenCaptureState::install(nullptr);
        Defaults::standard().remove(QStringLiteral("aside-3d-left"));
        AppFixture::TearDown();
    }
    // Asks the menu's own entry in the menu bar, as the menu widget itself is only visible while
    // it is open.
    bool menuPresent() const { return menu->menu()->menuAction()->isVisible(); }

    FakeSlideService slides;
    PresentMenu* menu = nullptr;
};

TEST_F(PresentMenuTest, WithoutAFocusedOrLiveScriptThereIsNoPresentMenu)
{
    // A live document left over from another test would bring the menu up and make the checks
    // below meaningless.
    ASSERT_EQ(Presentation::shared().latestDoc.get(), nullptr);
    EXPECT_FALSE(menuPresent());
    EXPECT_EQ(menu->script(), nullptr);
    // Its key equivalents are gone with it.
    EXPECT_FALSE(menu->next()->isVisible());
    EXPECT_FALSE(menu->aside3D()->isVisible());

    // The live document keeps the menu even when no document window has focus.
    const auto live = document({QStringLiteral("One")});
    Presentation::shared().latestDoc = live;
    EXPECT_TRUE(menuPresent());
    EXPECT_EQ(menu->script(), live->script());
}

TEST_F(PresentMenuTest, TheFirstEntryFollowsTheScriptAndTheLiveSlidesBuilds)
{
    const auto doc = document({QStringLiteral("One"), QStringLiteral("Two")});
    openActive(doc);
    ASSERT_TRUE(menuPresent());
    EXPECT_EQ(menu->script(), doc->script());
    // Separators become "-", so one comparison covers the entries, their order and their grouping.
    const QStringList titles = [this] {
        QStringList list;
        for (QAction* action : menu->menu()->actions()) list << (action->isSeparator() ? QStringLiteral("-") : visibleText(action->text()));
        return list;
    }();
    EXPECT_EQ(titles, (QStringList{"Start", "Back", "End Presentation", "-", "Aside 3D", "Switch Aside 3D to Right",
                                   "Share Desktop", "Shared Desktop"}));
    // The script is open but has no current card, so there is nothing to end yet and the first
    // entry reads "Start".
    EXPECT_FALSE(menu->endPresentation()->isEnabled());

    // Selecting a card is what turns the script live; the menu follows without being opened.
    doc->script()->selectCard(doc->script()->cards().front()->id());
    EXPECT_EQ(visibleText(menu->next()->text()), QStringLiteral("Next Card"));
    EXPECT_TRUE(menu->endPresentation()->isEnabled());

    // Changing the count sends no notification, so the title stays as it was until aboutToShow is
    // emitted.
    slides.pendingBuilds = 2;
    emit menu->menu()->aboutToShow();   // the builds are read as the menu opens
    EXPECT_EQ(visibleText(menu->next()->text()), QStringLiteral("Next Bullet"));
    slides.pendingBuilds = 0;
    emit menu->menu()->aboutToShow();
    EXPECT_EQ(visibleText(menu->next()->text()), QStringLiteral("Next Card"));
    doc->script()->selectCard(std::nullopt);
}

TEST_F(PresentMenuTest, KeyEquivalents)
{
    // On macOS Qt's CTRL stands for the Command key and ALT for Option.
    EXPECT_EQ(menu->next()->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right));
    EXPECT_EQ(menu->back()->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(menu->endPresentation()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Period));
    // The bare A key, no modifier at all.
    EXPECT_EQ(menu->aside3D()->shortcut(), QKeySequence(Qt::Key_A));
    EXPECT_TRUE(menu->switchAside3DSide()->shortcut().isEmpty());
    EXPECT_TRUE(menu->shareDesktop()->shortcut().isEmpty());
}

TEST_F(PresentMenuTest, TheAKeyTogglesAside3DButNotWhileTypingInATextField)
{
    // The field and the button share the document window, so moving the focus is the only
    // difference between the two halves of the test.
    DocumentWindow* window = openActive(document({QStringLiteral("One")}));
    auto* panel = new QWidget(window);
    auto* field = new QLineEdit(panel);
    auto* button = new QPushButton(QStringLiteral("Other"), panel);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(field);
    layout->addWidget(button);
    panel->show();
    Presentation& presentation = Presentation::shared();
    ASSERT_NE(presentation.layout(), SceneLayout::aside3D);

    field->setFocus();
    spinEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Both letters have to arrive as text. A bare key as shortcut would otherwise take the plain
    // "a" before the field sees it.
    QTest::keyClick(field, 'a');
    QTest::keyClick(field, 'A', Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("aA")) << "the field gets what was typed";
    EXPECT_NE(presentation.layout(), SceneLayout::aside3D);
    EXPECT_FALSE(menu->aside3D()->isChecked());

    field->setReadOnly(true);   // a field that takes no text does not hold the key back
    button->setFocus();
    spinEvents();
    // With the focus on a button the same key reaches the menu; the first press switches Aside 3D
    // on and the second switches it off.
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_EQ(presentation.layout(), SceneLayout::aside3D);
    EXPECT_TRUE(menu->aside3D()->isChecked());
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_NE(presentation.layout(), SceneLayout::aside3D);
    EXPECT_FALSE(menu->aside3D()->isChecked());
}

TEST_F(PresentMenuTest, SwitchingTheAsideSideStoresItAndRepublishesTheLayout)
{
    openActive(document({QStringLiteral("One")}));
    Settings& settings = Settings::shared();
    ASSERT_TRUE(settings.aside3dOnLeft.get()) << "left by default";
    EXPECT_EQ(visibleText(menu->switchAside3DSide()->text()), QStringLiteral("Switch Aside 3D to Right"));
    // Subscribing does not count as a publication: the exact value of 1 after the first trigger
    // shows that the sink is not called with the current layout.
    int republished = 0;
    QObject context;
    Presentation::shared().changeTriggeringLayout.sink(&context, [&republished](const SceneLayout&) { ++republished; });

    menu->switchAside3DSide()->trigger();
    EXPECT_FALSE(settings.aside3dOnLeft.get());
    // The choice is written through to the stored defaults at once, as a JSON boolean.
    EXPECT_EQ(Defaults::standard().value(QStringLiteral("aside-3d-left")), Json(false));
    EXPECT_EQ(republished, 1);
    // The title names the side the next click leads to, so it is the opposite of the stored one.
    EXPECT_EQ(visibleText(menu->switchAside3DSide()->text()), QStringLiteral("Switch Aside 3D to Left"));
    menu->switchAside3DSide()->trigger();
    EXPECT_TRUE(settings.aside3dOnLeft.get());
    EXPECT_EQ(republished, 2);
}

TEST_F(PresentMenuTest, ShareDesktopIsOnOnlyForACaptureAndStopsWhateverIsShown)
{
    openActive(document({QStringLiteral("One")}));
    Presentation& presentation = Presentation::shared();
    EXPECT_FALSE(menu->shareDesktop()->isChecked());

    FakeHost movie;
    presentation.setCurrentPresentingHost(&movie);
    EXPECT_FALSE(menu->shareDesktop()->isChecked()) << "a movie is shown, but no desktop";
    menu->shareDesktop()->trigger();
    // trigger() must return before the host is asked to stop, so a count of 1 here would mean that
    // the work ran inside the click.
    EXPECT_EQ(movie.stops, 0) << "the share runs in a task of its own";
    ASSERT_TRUE(spinUntil([&] { return movie.stops == 1; }));
    // The host is cleared after its stop, in a step that needs its own wait. Triggering a
    // checkable action may flip its mark, so the check is read again afterwards.
    ASSERT_TRUE(spinUntil([&] { return presentation.currentPresentingHost() == nullptr; }));
    EXPECT_FALSE(menu->shareDesktop()->isChecked());

    SharingCapture capture;
    // Installed as the shared capture before it becomes the host, so that both refer to the same
    // object.
    ScreenCaptureState::install(&capture);
    presentation.setCurrentPresentingHost(&capture);
    EXPECT_TRUE(menu->shareDesktop()->isChecked());
    // Presentation and ScreenCaptureState were both given a plain pointer to a local object, so
    // both are reset before it goes out of scope.
    presentation.setCurrentPresentingHost(nullptr);
    EXPECT_FALSE(menu->shareDesktop()->isChecked());
    ScreenCaptureState::install(nullptr);
}

TEST_F(PresentMenuTest, WithoutADisplayListSharedDesktopOffersNothingAndKeepsTheName)
{
    openActive(document({QStringLiteral("One")}));
    ScreenCaptureState::shared().sharedDesktopName.set(QStringLiteral("Display 1920 x 1080"));
    // Opening the menu brings it up to date; without a list this must neither invent an entry for
    // the stored name nor clear it.
    emit menu->menu()->aboutToShow();
    EXPECT_TRUE(menu->sharedDesktop()->actions().isEmpty());
    EXPECT_EQ(ScreenCaptureState::shared().sharedDesktopName.get(), QStringLiteral("Display 1920 x 1080"));
    ScreenCaptureState::shared().sharedDesktopName.set(QString());
}

TEST_F(PresentMenuTest, EndPresentationReturnsBeforeThePresentationEnds)
{
    const auto doc = document({QStringLiteral("One"), QStringLiteral("Two")});
    openActive(doc);
    // As the document window does when it is shown: "Start" then picks this document.
    Presentation::shared().registerDocument(doc);
    // The first entry reads "Start" here, and triggering it selects a card straight away.
    menu->next()->trigger();
    ASSERT_TRUE(doc->script()->currentCardId.get().has_value());
    ASSERT_TRUE(menu->endPresentation()->isEnabled());
    menu->endPresentation()->trigger();
    // Still has its card right after the click: the end is carried out in a later turn, which the
    // wait below lets run.
    EXPECT_TRUE(doc->script()->currentCardId.get().has_value());
    ASSERT_TRUE(spinUntil([&] { return !doc->script()->currentCardId.get().has_value(); }));
    EXPECT_EQ(visibleText(menu->next()->text()), QStringLiteral("Start"));
    EXPECT_FALSE(menu->endPresentation()->isEnabled());
}

} // namespace
} // namespace vantle::test
