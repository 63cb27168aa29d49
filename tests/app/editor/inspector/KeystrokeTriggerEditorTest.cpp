// The keystroke trigger editor and the compact keystroke view over a list of running
// applications of the test's own: which picker entries show and which is selected for a
// stored application that runs, has quit, runs as a background agent or is not set yet;
// choosing an application and capturing a keystroke each undo as one step; the view
// shows the application or a warning and looks it up again when pointed at. On a Wayland
// desktop (a stand-in RemoteDesktop portal) the editor says under the row where keys go,
// or why none can be sent.
#include "app/control/PortalKeystrokeSender.h"
#include "app/editor/inspector/KeystrokeTextField.h"
#include "app/editor/inspector/KeystrokeTriggerEditor.h"
#include "app/editor/inspector/KeystrokeView.h"
#include "app/model/KeystrokeTrigger.h"
#include "tests/app/editor/inspector/TriggerEditorFixture.h"
#include "tests/support/FakeRemoteDesktopPortal.h"
#include "tests/support/TestSupport.h"

#include <QEnterEvent>
#include <QLabel>

namespace vantle::test {
namespace {

using Policy = RunningApplications::ActivationPolicy;

class KeystrokeTriggerEditorTest : public TriggerEditorFixture {
protected:
    void SetUp() override
    {
        TriggerEditorFixture::SetUp();
        running = {{"org.example.Slides", QStringLiteral("Slides"), Policy::regular},
                   {"org.example.Agent", QStringLiteral("Agent"), Policy::accessory},
                   {"org.example.Player", std::nullopt, Policy::regular}};
        RunningApplications::setSource([this] { return running; });
    }

    std::shared_ptr<KeystrokeTrigger> make(const QString& application, const QString& keystroke = QStringLiteral("⌘K"))
    {
        auto trigger = std::make_shared<KeystrokeTrigger>(QUuid::createUuid(), keystroke, application);
        card->triggers = Card::TriggerList{Trigger(trigger)};
        return trigger;
    }

    static QStringList entries(const KeystrokeTriggerEditor& editor)
    {
        QStringList shown;
        for (int i = 0; i < editor.applicationPicker()->count(); ++i) shown << editor.applicationPicker()->itemText(i);
        return shown;
    }

    std::vector<RunningApplications::Application> running;
};

TEST_F(KeystrokeTriggerEditorTest, ThePickerOffersOrdinaryApplicationsAndKeepsAStoredOneThatQuit)
{
    const struct {
        const char* stored;
        QStringList entries;
        int selected;
        int warning;
    } cases[] = {
        {"org.example.Slides", {"Slides", ""}, 0, -1},
        {"org.example.Gone", {"Slides", "", "org.example.Gone"}, 2, 2},
        // A background agent counts as running but is not offered: nothing is selected.
        {"org.example.Agent", {"Slides", ""}, -1, -1},
        {"", {"Slides", "", ""}, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        KeystrokeTriggerEditor editor(make(QString::fromUtf8(c.stored)), undo());
        EXPECT_EQ(entries(editor), c.entries);
        EXPECT_EQ(editor.applicationPicker()->currentIndex(), c.selected);
        EXPECT_EQ(editor.warningEntry(), c.warning);
    }
}

TEST_F(KeystrokeTriggerEditorTest, ChoosingAnApplicationAndCapturingAKeystrokeUndoAsOneStepEach)
{
    const auto trigger = make(QStringLiteral("org.example.Gone"));
    KeystrokeTriggerEditor editor(trigger, undo());
    editor.show();
    const DocumentSnapshot start = snapshot();
    emit editor.applicationPicker()->activated(1);
    EXPECT_EQ(trigger->appBundleIdentifier.get(), "org.example.Player");
    // The quit application's entry goes once another is chosen.
    EXPECT_EQ(entries(editor), (QStringList{"Slides", ""}));
    EXPECT_EQ(editor.applicationPicker()->currentIndex(), 1);
    const DocumentSnapshot chosen = snapshot();
    expectUndoRedo(start, chosen);

    editor.keystrokeField()->setFocus(Qt::MouseFocusReason);
    QApplication::setActiveWindow(&editor);
    editor.keystrokeField()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(editor.keystrokeField(), Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(trigger->keystroke.get(), "⇧⌘P");
    expectUndoRedo(chosen, snapshot());
    undo()->undo();
    EXPECT_EQ(editor.keystrokeField()->shownText(), "Ctrl+K");
    undo()->undo();
    EXPECT_EQ(editor.applicationPicker()->currentText(), "org.example.Gone");
}

TEST_F(KeystrokeTriggerEditorTest, TheViewShowsTheApplicationOrAWarningAndLooksAgainWhenPointedAt)
{
    KeystrokeView slides(make(QStringLiteral("org.example.Slides")));
    EXPECT_TRUE(slides.showsApplication());
    EXPECT_EQ(slides.shownName(), "Slides");
    EXPECT_EQ(slides.shownKeystroke(), "Ctrl+K");

    KeystrokeView fresh(make(QString(), QString()));
    EXPECT_FALSE(fresh.showsApplication());
    EXPECT_EQ(fresh.shownName(), "");
    EXPECT_EQ(fresh.shownKeystroke(), "");

    KeystrokeView quit(make(QStringLiteral("org.example.Later")));
    EXPECT_FALSE(quit.showsApplication());
    EXPECT_EQ(quit.shownName(), "org.example.Later");
    EXPECT_EQ(quit.shownKeystroke(), "");
    running.push_back({"org.example.Later", QStringLiteral("Later"), Policy::regular});
    quit.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&quit, &enter);
    EXPECT_TRUE(quit.showsApplication());
    EXPECT_EQ(quit.shownName(), "Later");
    EXPECT_EQ(quit.shownKeystroke(), "Ctrl+K");
}

// The editor asks the desktop at once, so a refusal shows at the trigger before it ever fires.
TEST_F(KeystrokeTriggerEditorTest, OnWaylandTheEditorSaysWhereKeysGoOrWhyNoneCanBeSent)
{
    using Answer = FakeRemoteDesktopPortal::Answer;
    const struct {
        const char* name;
        std::optional<Answer> portal;   // none: the X11 sender's stand-in
        const char* notice;             // empty: no notice shown
        int started;
    } cases[] = {
        {"X11", std::nullopt, "", 0},
        {"granted", Answer::grant, "goes to the window that has the focus", 1},
        {"refused", Answer::refuse, "refused in the desktop's dialog", 0},
        {"no keyboard", Answer::grantPointerOnly, "without the keyboard", 1},
        {"no interface", Answer::absent, "offers no Remote Desktop portal", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FakeRemoteDesktopPortal> portal;
        std::unique_ptr<PortalKeystrokeSender> sender;
        if (c.portal) {
            portal = std::make_unique<FakeRemoteDesktopPortal>(*c.portal);
            VANTLE_REQUIRE_READY(portal->start());
            sender = std::make_unique<PortalKeystrokeSender>(portal->busAddress());
            KeystrokeSender::install(sender.get());
        }
        KeystrokeTriggerEditor editor(make(QStringLiteral("org.example.Slides")), undo());
        editor.show();
        const QString notice = QString::fromUtf8(c.notice);
        if (notice.isEmpty()) {
            test::spinEvents();
            EXPECT_FALSE(editor.deliveryNotice()->isVisible());
        } else {
            EXPECT_TRUE(test::spinUntil(
                [&] { return editor.deliveryNotice()->isVisible() && editor.deliveryNotice()->text().contains(notice); },
                20000))
                << editor.deliveryNotice()->text().toStdString();
            // The session the editor asked for, started where the desktop granted one.
            EXPECT_TRUE(test::spinUntil([&] { return portal->startedSessions() >= c.started; }, 20000));
            test::spinEvents();
            EXPECT_EQ(portal->startedSessions(), c.started);
            EXPECT_TRUE(editor.deliveryNotice()->text().contains(notice)) << editor.deliveryNotice()->text().toStdString();
        }
        EXPECT_EQ(entries(editor), (QStringList{"Slides", ""})) << "the picker stays as it is";
        KeystrokeSender::install(nullptr);
    }
}

} // namespace
} // namespace vantle::test
