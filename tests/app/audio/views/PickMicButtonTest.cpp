// The microphone picker on a private PipeWire: "Pick Microphone..." and the present
// microphones, the chosen one checked and shown; while a microphone is remembered, the
// warning symbol with its full name and a last entry of its first 20 characters that
// cannot be chosen; choosing an entry selects that microphone or nothing.
#include "app/audio/views/PickMicButton.h"

#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "tests/support/AudioSession.h"
#include "tests/support/MenuText.h"
#include "tests/support/TestSupport.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Both tests work on the one shared AudioState, which keeps its selection and remembered
// identifier from test to test. Each therefore sets both values itself before building a picker,
// so neither depends on the order they run in.
class PickMicButtonTest : public test::AudioSessionSuite {
protected:
    // Runs once for the suite, and the order matters: the session has to be up before microphones
    // can be added to it, and both are added before the audio state starts listing. A failure is
    // written to readiness instead of being asserted here.
    static void SetUpTestSuite()
    {
        AudioSessionSuite::SetUpTestSuite();
        // The next step dereferences session, so a base set-up that did not succeed ends here with
        // its own failure text kept.
        if (!readiness.ready()) return;
        if (!session->addDevice(QStringLiteral("left-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Left Mic")) ||
            !session->addDevice(QStringLiteral("right-mic"), QStringLiteral("Audio/Source"), QStringLiteral("Right Mic"))) {
            readiness.failure = QStringLiteral("the stand-in microphones did not appear");
            return;
        }
        AudioState::shared().setUp();
        // Devices are listed some time after setUp() returns, and one may come before the other,
        // so the wait ends only when both ids are found.
        if (!test::spinUntil([] { return entry(QStringLiteral("right-mic")) && entry(QStringLiteral("left-mic")); }))
            readiness.failure = QStringLiteral("the audio state did not list the stand-in microphones");
    }
    // Finds a listed microphone by id, or gives null, which the wait above uses as "not there
    // yet". The returned pointer shares ownership, so the device outlives a later change of the
    // list.
    static std::shared_ptr<AvailableAudioInputDevice> entry(const QString& uid)
    {
        for (const auto& device : AudioState::shared().availableInputDevices.get())
            if (device->id() == uid) return device;
        return nullptr;
    }
    static QStringList entries(const PickMicButton& picker)
    {
        QStringList texts;
        for (QAction* action : picker.menu()->actions()) texts << action->text();
        return texts;
    }
};

TEST_F(PickMicButtonTest, TheMenuListsTheMicrophonesAndChoosingSelects)
{
    AudioState& audio = AudioState::shared();
    audio.setSelectedSource(AudioSourceSelection::none());
    // An empty identifier means nothing is remembered. Otherwise the menu would carry one more
    // entry and the count below would be off.
    audio.preferredAudioSourceIdentifier.set(QString());
    PickMicButton picker(AudioPadLayout::horizontal, audio);
    const QStringList texts = entries(picker);
    // Three is the first entry plus the two microphones. This one is an ASSERT because front() on
    // an empty list is undefined.
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.front(), QStringLiteral("Pick Microphone..."));
    EXPECT_TRUE(texts.contains(QStringLiteral("Left Mic")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Right Mic")));
    // Counted from the live list rather than fixed: two listed microphones give 1 + 2 = 3 entries,
    // and a further device would raise both sides alike.
    EXPECT_EQ(texts.size(), 1 + qsizetype(audio.availableInputDevices.get().size()));
    EXPECT_EQ(picker.imageName(), QStringLiteral("mic.fill"));
    EXPECT_EQ(picker.toolTip(), QString());
    EXPECT_EQ(picker.text(), QStringLiteral("Pick Microphone..."));
    EXPECT_TRUE(picker.menu()->actions().front()->isChecked());
    EXPECT_EQ(picker.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(PickMicButton(AudioPadLayout::pad, audio).sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    // Triggering the action stands for a click; the effect is then read from the audio state, not
    // from the button.
    test::findAction({picker.menu()}, QStringLiteral("Right Mic"))->trigger();
    EXPECT_EQ(audio.selectedSource().id(), QStringLiteral("right-mic"));
    // Shown as chosen for a selection made from another entry of the same microphone.
    audio.setSelectedSource(AudioSourceSelection::device(entry(QStringLiteral("right-mic"))));
    // Check marks are read after an explicit rebuild, and every action is looked up again from the
    // menu, so no pointer taken before the rebuild is used.
    picker.rebuildMenu();
    EXPECT_TRUE(test::findAction({picker.menu()}, QStringLiteral("Right Mic"))->isChecked());
    EXPECT_FALSE(test::findAction({picker.menu()}, QStringLiteral("Left Mic"))->isChecked());
    EXPECT_EQ(picker.text(), QStringLiteral("Right Mic"));

    test::findAction({picker.menu()}, QStringLiteral("Pick Microphone..."))->trigger();
    EXPECT_EQ(audio.selectedSource().kind(), AudioSourceSelection::Kind::none);
}

TEST_F(PickMicButtonTest, ARememberedMicrophoneIsNamedAndCannotBeChosen)
{
    AudioState& audio = AudioState::shared();
    audio.setSelectedSource(AudioSourceSelection::none());
    const QString remembered = QStringLiteral("0123456789abcdefghijKLMNOPQRSTUVWXYZ");
    // Longer than the 20 characters the menu shows, so the shortened entry and the full tooltip
    // can be told apart.
    ASSERT_EQ(remembered.size(), 36);
    audio.preferredAudioSourceIdentifier.set(remembered);
    PickMicButton picker(AudioPadLayout::vertical, audio);
    EXPECT_EQ(picker.imageName(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(picker.toolTip(), remembered + QStringLiteral(" not found"));
    QAction* last = picker.menu()->actions().back();
    // Ten digits and the letters a to j make the 20 characters; the rest, from K on, is dropped.
    EXPECT_EQ(last->text(), QStringLiteral("0123456789abcdefghij not found"));
    EXPECT_FALSE(last->isEnabled());
    // Five characters are under the limit, so the name stays whole.
    EXPECT_EQ(PickMicButton::notFoundEntry(QStringLiteral("short")), QStringLiteral("short not found"));

    // Forgetting it takes the warning and the entry away.
    audio.preferredAudioSourceIdentifier.set(QString());
    // The symbol is checked before rebuildMenu(), so it has to follow the identifier by itself;
    // the entries are read only after the rebuild.
    EXPECT_EQ(picker.imageName(), QStringLiteral("mic.fill"));
    picker.rebuildMenu();
    EXPECT_FALSE(entries(picker).back().endsWith(QStringLiteral(" not found")));
}

} // namespace
} // namespace vantle
