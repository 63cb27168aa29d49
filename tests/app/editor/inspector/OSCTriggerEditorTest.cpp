// The OSC trigger editor on a real card: the address and values fields write the trigger
// (an integer stays one until its field is edited), values are added and removed with the
// later rows renumbered, the application menu lists the configured applications by name,
// the last address and application feed new triggers, every edit undoes through the
// document, and the test button's message reaches a UDP socket of the test.
#include "app/control/OSCTriggerSender.h"
#include "app/editor/inspector/OSCTriggerEditor.h"
#include "app/editor/inspector/PlainSymbolButton.h"
#include "app/editor/inspector/TriggerTextField.h"
#include "app/shell/Settings.h"
#include "app/shell/CredentialStore.h"
#include "platform/core/Defaults.h"
#include "tests/app/editor/inspector/TriggerEditorFixture.h"

#include <QHostAddress>
#include <QMenu>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUdpSocket>

namespace vantle::test {
namespace {

// Adds what the editor needs beyond the base fixture: settings backed by files in a temporary
// directory, and the trigger being edited. Tests call edit() first and then compare the trigger's
// own values with what the fields, rows and menu show.
class OSCTriggerEditorTest : public TriggerEditorFixture {
protected:
    void SetUp() override
    {
        TriggerEditorFixture::SetUp();
        store = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
        credentials = std::make_unique<CredentialStore>(QStringLiteral("vantle-kestrune-test"),
                                                        dir.filePath(QStringLiteral("credentials.json")),
                                                        CredentialStore::Backend::FileOnly);
        settings = std::make_unique<Settings>(*store, *credentials);
    }

    // Replaces the card's triggers with one new trigger and returns its shown editor. A second
    // call in the same test points the trigger member at the newer one, while an editor made
    // earlier goes on with the trigger it was given.
    std::unique_ptr<OSCTriggerEditor> edit(QList<MixedType> values)
    {
        trigger = std::make_shared<OSCTrigger>(QStringLiteral("127.0.0.1"), 9000, std::nullopt,
                                               QStringLiteral("/cue/go"), std::move(values));
        // The editor's trigger has to be on the card, because the undo checks compare snapshots of
        // the document and not of the trigger alone.
        card->triggers = Card::TriggerList{Trigger(trigger)};
        auto editor = std::make_unique<OSCTriggerEditor>(trigger, *settings, undo());
        editor->show();
        return editor;
    }

    // The row number is the field's placeholder, so it can be checked apart from the value, which
    // is the field's text.
    static QStringList titles(const OSCTriggerEditor& editor)
    {
        QStringList shown;
        for (TriggerTextField* field : editor.valueFields()) shown << field->placeholderText();
        return shown;
    }

    // The menu as it shows: its item titles, the divider as "-".
    static QStringList menuItems(const OSCTriggerEditor& editor)
    {
        // Stands in for opening the menu without popping it up. The actions are read only after
        // the signal, so a menu filled on opening shows the current settings.
        emit editor.applicationMenu()->aboutToShow();
        QStringList items;
        for (QAction* action : editor.applicationMenu()->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    }

    // Gives the first item with exactly this text, or null. The text is compared as the action
    // holds it, so a name with an ampersand would have to be passed doubled, as "A&&B".
    static QAction* menuItem(const OSCTriggerEditor& editor, const QString& title)
    {
        emit editor.applicationMenu()->aboutToShow();
        for (QAction* action : editor.applicationMenu()->actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    // Members are destroyed from the last to the first: the settings go before the store and
    // credentials they were built from, and the directory holding the files goes last.
    QTemporaryDir dir;
    std::unique_ptr<Defaults> store;
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<Settings> settings;
    std::shared_ptr<OSCTrigger> trigger;
};

TEST_F(OSCTriggerEditorTest, ValueRowsAreNumberedFromOneAndOnlyLaterOnesCanBeDeleted)
{
    auto none = edit({});
    EXPECT_TRUE(none->valueFields().isEmpty());
    none->addButton()->click();
    // The added row is an empty string value, so the trigger changes at once and not only when
    // something is typed.
    EXPECT_EQ(trigger->values.get(), QList<MixedType>{MixedType::fromString(QString())});
    EXPECT_EQ(titles(*none), QStringList{"Value 1"});
    EXPECT_EQ(none->deleteButton(0), nullptr);

    auto three = edit({MixedType::fromString("a"), MixedType::fromString("b"), MixedType::fromString("c")});
    EXPECT_EQ(titles(*three), (QStringList{"Value 1", "Value 2", "Value 3"}));
    ASSERT_NE(three->deleteButton(1), nullptr);
    const DocumentSnapshot before = snapshot();
    // Deleting index 1 of a, b, c leaves a, c. The row that was "Value 3" becomes "Value 2" and
    // must show "c", which catches rows renumbered without their texts moving along.
    three->deleteButton(1)->click();
    settle();
    EXPECT_EQ(trigger->values.get(), (QList<MixedType>{MixedType::fromString("a"), MixedType::fromString("c")}));
    EXPECT_EQ(titles(*three), (QStringList{"Value 1", "Value 2"}));
    EXPECT_EQ(three->valueFields()[1]->text(), "c");
    expectUndoRedo(before, snapshot());
    // The check above ends with the deletion redone, so this undo takes it back again, now to see
    // that the rows follow the document.
    undo()->undo();
    settle();
    EXPECT_EQ(titles(*three), (QStringList{"Value 1", "Value 2", "Value 3"}));
    EXPECT_EQ(three->valueFields()[1]->text(), "b");
}

// Editing the second row must write that row alone. An editor that wrote every row back from its
// text would turn the untouched 7 into an empty string, since integers show as empty.
TEST_F(OSCTriggerEditorTest, AnIntegerShowsEmptyAndStaysAnIntegerUntilItsFieldIsEdited)
{
    auto editor = edit({MixedType::fromInt(7), MixedType::fromInt(8)});
    EXPECT_EQ(editor->valueFields()[0]->text(), "");
    type(editor->valueFields()[1], QStringLiteral("eight"));
    EXPECT_EQ(trigger->values.get(), (QList<MixedType>{MixedType::fromInt(7), MixedType::fromString("eight")}));
}

TEST_F(OSCTriggerEditorTest, TypingTheAddressOrAValueIsOneUndoStepEach)
{
    auto editor = edit({MixedType::fromString("x")});
    const DocumentSnapshot start = snapshot();
    type(editor->addressField(), QStringLiteral("/lights/scene"));
    EXPECT_EQ(trigger->addressPattern.get(), "/lights/scene");
    const DocumentSnapshot addressed = snapshot();
    type(editor->valueFields()[0], QStringLiteral("blue"));
    const DocumentSnapshot valued = snapshot();
    // Thirteen typed characters in the address and four in the value make two steps, one per field
    // and not one per key.
    EXPECT_EQ(undo()->undoCount(), 2);
    expectUndoRedo(addressed, valued);
    // The steps are walked newest first: the value is undone so that the document stands at the
    // address edit before that step is checked in turn.
    undo()->undo();
    expectUndoRedo(start, addressed);
    undo()->undo();
    EXPECT_EQ(editor->addressField()->text(), "/cue/go");
    EXPECT_EQ(editor->valueFields()[0]->text(), "x");
}

TEST_F(OSCTriggerEditorTest, TheLastAddressAndApplicationStartLaterTriggers)
{
    // Read before any edit, these are the values a new trigger has while nothing has been
    // remembered yet.
    EXPECT_EQ(OSCTrigger().addressPattern.get(), "/camera/set");
    EXPECT_EQ(OSCTrigger().appName.get(), std::nullopt);
    settings->oscApps.set({QStringLiteral("Lights:127.0.0.1:8000"), QStringLiteral("Desk:127.0.0.1:8001")});
    auto editor = edit({});
    EXPECT_EQ(editor->applicationButton()->text(), "App...");
    type(editor->addressField(), QStringLiteral("/desk/fader"));
    QAction* desk = menuItem(*editor, QStringLiteral("Desk"));
    ASSERT_NE(desk, nullptr);
    // Taken after the address was typed, so the undo check below covers the choice of application
    // alone.
    const DocumentSnapshot before = snapshot();
    desk->trigger();
    EXPECT_EQ(trigger->appName.get(), std::optional<QString>("Desk"));
    EXPECT_EQ(editor->applicationButton()->text(), "Desk");
    // Only the name: where it goes is looked up by that name at send time.
    EXPECT_EQ(trigger->host.get(), std::optional<QString>("127.0.0.1"));
    EXPECT_EQ(trigger->port.get(), std::optional<qint64>(9000));
    expectUndoRedo(before, snapshot());

    // Built without the editor or the settings being passed in, yet it starts with the address
    // typed and the application chosen above.
    const OSCTrigger later;
    EXPECT_EQ(later.addressPattern.get(), "/desk/fader");
    EXPECT_EQ(later.appName.get(), std::optional<QString>("Desk"));
}

TEST_F(OSCTriggerEditorTest, TheMenuListsTheConfiguredApplicationsThenOpensTheSettings)
{
    int settingsShown = 0;
    SettingsWindowCommand::install([&] { ++settingsShown; });
    auto editor = edit({});
    EXPECT_EQ(menuItems(*editor), (QStringList{"-", "Add new (under OSC)..."}));
    // Entries have the form name:host:port and the menu shows the name. The entry ":" has an empty
    // name and still gets its item, and "A&B" is shown as "A&&B" because Qt takes a single
    // ampersand as the mark of a shortcut letter.
    settings->oscApps.set({QStringLiteral("App:127.0.0.1:8000"), QStringLiteral(":"), QStringLiteral("A&B:h:1")});
    EXPECT_EQ(menuItems(*editor), (QStringList{"App", "", "A&&B", "-", "Add new (under OSC)..."}));
    menuItem(*editor, QStringLiteral("Add new (under OSC)..."))->trigger();
    EXPECT_EQ(settingsShown, 1);
}

TEST_F(OSCTriggerEditorTest, TheTestButtonSendsTheEditedMessageToTheChosenApplication)
{
    QUdpSocket receiver;
    // Port 0 lets the system pick a free port, which is then written into the "Mixer" entry, so
    // the test doesn't depend on a fixed port being unused.
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    settings->oscApps.set({QStringLiteral("Mixer:127.0.0.1:%1").arg(receiver.localPort())});
    OSCTriggerSender sender([this] { return settings->oscApps.get(); });
    TriggerFiring::install(&sender);

    // The 3 is never edited, so it must go out as an integer, while the value typed into the added
    // row goes out as a string.
    auto editor = edit({MixedType::fromInt(3)});
    type(editor->addressField(), QStringLiteral("/mix/mute"));
    editor->addButton()->click();
    type(editor->valueFields()[1], QStringLiteral("on"));
    // The trigger's own target stays at port 9000. The datagram can reach the receiver only if the
    // name "Mixer" is looked up in the settings.
    menuItem(*editor, QStringLiteral("Mixer"))->trigger();
    editor->testButton()->click();

    ASSERT_TRUE(receiver.waitForReadyRead(5000));
    const QByteArray datagram = receiver.receiveDatagram().data();
    // "/mix/mute" padded to 12 bytes, type tags ",is" padded to 4, int 3, "on" padded to 4.
    QByteArray expected("/mix/mute\0\0\0,is\0\0\0\0\x03on\0\0", 24);
    // The expected bytes are given with their length, 12 + 4 + 4 + 4 = 24, because without it the
    // array would end at the first zero byte, after "/mix/mute". Comparing as hex keeps the zero
    // bytes readable when the test fails.
    EXPECT_EQ(datagram.toHex(), expected.toHex());
}

} // namespace
} // namespace vantle::test
