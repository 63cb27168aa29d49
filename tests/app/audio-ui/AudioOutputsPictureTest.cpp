// The outputs panel as a user sees it on the X display, on a private PipeWire: the pad
// row (headphone tile, virtual-microphone tile) above the column layout. The muted
// headphone tile is drawn faded; the picture is written to $VANTLE_SCREENSHOT_DIR when set.
#include "app/audio-ui/AudioOutputsView.h"

#include "app/audio-ui/AudioOutputControlPad.h"

#include "app/audio/AudioState.h"
#include "app/audio/VirtualMic.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class AudioOutputsPicture : public test::AudioSessionSuite {};

TEST_F(AudioOutputsPicture, ThePadRowAndTheColumnShowBothOutputs)
{
    ASSERT_TRUE(session->addDevice(QStringLiteral("picture-phones"), QStringLiteral("Audio/Sink"), QStringLiteral("Picture Phones")));
    AudioState& audio = AudioState::shared();
    audio.setUp();
    audio.preferredHeadphoneOutputName.set(QStringLiteral("Picture Phones"));
    audio.selectHeadphoneOutput();
    audio.isHeadphoneMuted.set(true);
    ASSERT_TRUE(test::spinUntil([&] { return audio.virtualMic() && audio.virtualMic()->isAvailable.get() &&
                                             audio.isPreferredHeadphoneOutputActive(); }));
    // The icons a desktop session's theme gives.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Audio Outputs"));
    auto* column = new QVBoxLayout(&window);
    auto* pads = new AudioOutputsView(AudioPadLayout::pad, audio, &window);
    auto* list = new AudioOutputsView(AudioPadLayout::vertical, audio, &window);
    column->addWidget(pads);
    column->addWidget(list);
    window.resize(360, 240);
    window.show();
    ASSERT_TRUE(test::spinUntil([&] { return window.isVisible() && pads->headphoneButton() && pads->virtualMicControl(); }));
    test::spinEvents();

    const QImage picture = window.grab().toImage();
    if (const QByteArray dir = qgetenv("VANTLE_SCREENSHOT_DIR"); !dir.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-outputs.png")));
    EXPECT_EQ(pads->height(), 100);
    auto* phones = pads->headphoneButton()->findChild<AudioOutputControlPad*>();
    auto* mic = qobject_cast<AudioOutputControlPad*>(pads->virtualMicControl());
    ASSERT_TRUE(phones);
    ASSERT_TRUE(mic);
    EXPECT_TRUE(phones->muted());
    EXPECT_LT(phones->opacity(), 1.0) << "a muted output is faded";
    EXPECT_FALSE(mic->muted());
    EXPECT_EQ(mic->opacity(), 1.0);
    ASSERT_TRUE(list->headphonePicker());
    EXPECT_EQ(list->headphonePicker()->text(), QStringLiteral("Picture Phones"));
}

} // namespace
} // namespace vantle
