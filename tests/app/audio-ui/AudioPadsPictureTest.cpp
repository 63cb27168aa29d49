// The audio pads as a user sees them on the X display: the two output tiles (one muted,
// one with a title and a warning), input tiles for a live, a muted and a missing source,
// and the side-by-side and stacked pads. Checked where the meaning lies (the rose header,
// the dimmed muted tile) and written to $VANTLE_SCREENSHOT_DIR when set.
#include "app/audio-ui/AudioControlsInstaller.h"
#include "app/audio-ui/AudioInputControlPad.h"
#include "app/audio-ui/AudioOutputControlPad.h"
#include "app/audio-ui/HeadphoneMonitoringHelp.h"
#include "app/audio-ui/HelpText.h"
#include "app/audio-ui/VirtualMicHelp.h"

#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/FakeRouter.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/views/AudioPad.h"
#include "app/audio/views/PadButton.h"
#include "app/audio/views/PadSymbol.h"
#include "app/shell/Color.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Only the four arguments vary between callers; meter levels and the 0.8 volume are fixed. The
// name is used twice, lower-cased in the source's first field and as given in its second, so "Mic"
// yields "mic" and "Mic".
std::shared_ptr<FakeRouter> placeholder(const QString& name, const QString& details, bool muted, bool monitoring)
{
    auto source = std::make_shared<const AudioPlaceholderSource>(
        AudioPlaceholderSource{name.toLower(), name, details, QStringLiteral("mic.fill")});
    return std::make_shared<FakeRouter>(TestLUFSMeterable(-300, -12, -18, -16, -21),
                                        AudioSourceSelection::placeholder(source), muted, nullptr, 0.8, monitoring);
}

TEST(AudioPadsPicture, OutputAndInputTilesAndThePadsAsShown)
{
    // Has to come before the pads are built, because headerColour below casts a pad's tile to
    // AudioInputControlPad and reads its header.
    AudioControlsInstaller::install();
    // A device made by hand from an id, a UID and a name. The test counts on the lookup not
    // finding it, which is what puts the warning triangle on the missing pad.
    auto device = std::make_shared<AEAudioDevice>(AudioObjectID(7101));
    device->setUID(QStringLiteral("uid-missing"));
    device->setName(QStringLiteral("Unplugged Mic"));
    auto missing = std::make_shared<FakeRouter>(std::nullopt, AudioSourceSelection::device(AvailableAudioInputDevice::make(device)),
                                                false, nullptr, 1.0, false);
    auto live = placeholder(QStringLiteral("Mic"), QStringLiteral("Desk Microphone"), false, true);
    auto muted = std::make_shared<FakeRouter>(TestLUFSMeterable(-300, -12, -18, -16, -21), AudioSourceSelection::music(nullptr),
                                              true, nullptr, 0.8, false);

    // Both output pads bind to this flag by address. Declared ahead of the window, it is destroyed
    // after the window and its child pads, so the bindings don't dangle.
    bool open = false;
    QWidget window;
    // The dimmed header is later compared with a blend of the rose and the palette's Window
    // colour, so that colour has to lie behind the tiles.
    window.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&window);
    const TestLUFSMeterable outputLevel(-300, -11, -17, -15, -20);
    auto headphones = new AudioOutputControlPad(
        PadSymbol::pixmap(QStringLiteral("headphones"), 28, window.palette().color(QPalette::WindowText)),
        QStringLiteral("Speakers"), std::make_shared<TestLUFSMeterable>(outputLevel),
        new QLabel(QStringLiteral("⚠")), false, Binding<bool>::to(&open), false, false, false,
        [] { return new HeadphoneMonitoringHelp; }, &window);
    auto mic = new AudioOutputControlPad(
        PadSymbol::pixmap(QStringLiteral("speaker.wave.2.fill"), 28, window.palette().color(QPalette::WindowText)),
        std::nullopt, std::make_shared<TestLUFSMeterable>(outputLevel), nullptr, true, Binding<bool>::to(&open), false,
        false, false, [] { return new VirtualMicHelp; }, &window);
    grid->addWidget(headphones, 0, 0);
    grid->addWidget(mic, 0, 1);
    auto* livePad = new AudioPad(live, AudioPadLayout::pad, nullptr, &window);
    auto* mutedPad = new AudioPad(muted, AudioPadLayout::pad, nullptr, &window);
    auto* missingPad = new AudioPad(missing, AudioPadLayout::pad, nullptr, &window);
    grid->addWidget(livePad, 1, 0);
    grid->addWidget(mutedPad, 1, 1);
    grid->addWidget(missingPad, 1, 2);
    // A second pad over the same router as livePad, so two layouts of one source appear in one
    // picture.
    grid->addWidget(new AudioPad(live, AudioPadLayout::horizontal, nullptr, &window), 2, 0, 1, 3);
    grid->addWidget(new AudioPad(muted, AudioPadLayout::vertical, nullptr, &window), 3, 0);
    window.resize(420, 480);
    window.show();
    // A visible window isn't enough: the tile must exist and have been laid out to more than 40
    // pixels, or the picture could be taken before there is a header to sample. The null check
    // comes before the height is read.
    ASSERT_TRUE(test::spinUntil([&] { return window.isVisible() && livePad->tile() && livePad->tile()->height() > 40; }));
    test::spinEvents();

    const QImage picture = window.grab().toImage();
    // An unset variable and an empty one both give an empty array, and then nothing is written.
    if (const QByteArray dir = qgetenv("VANTLE_SCREENSHOT_DIR"); !dir.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("audio-pads.png")));

    // Widget positions are logical, image pixels are physical. At a ratio of 2 the point (60, 28)
    // is read from pixel (120, 56).
    const qreal ratio = picture.devicePixelRatio();
    auto headerColour = [&](AudioPad* pad) {
        auto* tile = qobject_cast<AudioInputControlPad*>(pad->tile());
        // Samples the middle of the header, two pixels above its lower edge, in window coordinates
        // because the picture covers the whole window. A header 120 wide and 30 high is read at
        // (60, 28).
        const QPoint at = tile->header()->mapTo(&window, QPoint(tile->header()->width() / 2, tile->header()->height() - 2));
        return QColor(picture.pixel(int(at.x() * ratio), int(at.y() * ratio)));
    };
    // The live tile's header is the brand rose; the muted one's is the same rose at half strength.
    EXPECT_EQ(headerColour(livePad), Color::brandRaspberry());
    const QColor dimmed = headerColour(mutedPad);
    EXPECT_NE(dimmed, Color::brandRaspberry());
    // Half opacity averages the rose with the background. With a red of 200 over 240 the middle is
    // 220, and 217 to 223 passes, which leaves room for rounding in the blend.
    EXPECT_NEAR(dimmed.red(), (Color::brandRaspberry().red() + window.palette().color(QPalette::Window).red()) / 2, 3);
    EXPECT_EQ(missingPad->sourceIconName(), QStringLiteral("exclamationmark.triangle.fill"));
    AudioControlsInstaller::uninstall();
}

} // namespace
} // namespace vantle
