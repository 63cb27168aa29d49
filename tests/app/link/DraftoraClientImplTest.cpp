// The drawing-app client against a drawing peer written here from the link's protocol:
// a TCP server on 127.0.0.1 that reads the client's frames with the link's framer,
// greets nothing, sends commands and video, and can vanish.
#include "app/link/BasicControlMessage.h"
#include "app/link/CompanionApprovals.h"
#include "app/link/ConnectionStatus.h"
#include "app/link/DraftoraBrowser.h"
#include "app/link/DraftoraClientImpl.h"
#include "app/link/DraftoraCommandTarget.h"
#include "app/link/H265ParameterSet.h"
#include "app/link/VideoMessageType.h"
#include "app/link/VideoProtocol.h"
#include "app/link/VideoStreamDecoder.h"
#include "app/link/VideoStreamEncoder.h"
#include "app/link/VideoStreamMessage.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/DeleteOnOwnThread.h"
#include "tests/app/link/DrawingPeer.h"
#include "tests/support/TestSupport.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace vantle {
namespace {

using test::DrawingPeer;
using test::LoopbackBrowser;
using test::spinUntil;

// Runs a DraftoraClientImpl against a DrawingPeer over loopback TCP and checks both directions of
// the link: greeting, commands, video, reconnection and approval. The fixture gives the client a
// browser the test fills by hand, a recorder for the commands that act on the program, and an
// approval store in a temporary folder. A connected test calls start, then connect, then sends
// from one side and spins until the effect shows on the other. Effects arrive later than the call
// that causes them, so a message sent last often marks that the earlier ones were handled. The two
// log tests at the end need neither browser nor peer.
struct RecordingCommands final : DraftoraCommandTarget {
    // Holds one entry per action in the order the client made them, so comparing the whole list
    // also shows that no other action ran.
    QStringList calls;
    std::optional<AffineTransform> transform;
    std::optional<QString> effect;
    std::optional<float> volume;

    void setSharedContentTransform(const AffineTransform& t) override { transform = t; calls << "transform"; }
    // The sources-list answer is later compared with these two names. Being asked for them is not
    // recorded in calls, so it cannot upset a comparison of the whole list.
    QStringList videoSourceNames() override { return {QStringLiteral("Select camera..."), QStringLiteral("Debug")}; }
    void selectSource(const QString& name) override { calls << "select " + name; }
    void next() override { calls << "next"; }
    void back() override { calls << "back"; }
    void clear() override { calls << "clear"; }
    void toggleAside() override { calls << "aside"; }
    // Keeps the values as the client passes them on, which is after its own checks: a volume sent
    // as 40 is expected here as 1.
    void playSoundEffect(const std::optional<QString>& name, const std::optional<float>& v) override
    {
        effect = name;
        volume = v;
        calls << "sound";
    }
};

class DraftoraClientImplTest : public ::testing::Test {
protected:
    // The status is shared by the whole process. Without the reset, a state left by one test could
    // satisfy the next test's wait before its own client has done anything.
    void SetUp() override { ConnectionStatus::shared().reset(); }

    // The app the peer plays is one the user approved before, unless a test says otherwise.
    void start(std::chrono::milliseconds firstRetry = std::chrono::milliseconds(1000), bool approved = true,
               std::optional<ConnectionParameters> parameters = std::nullopt)
    {
        // Comes before the client is built, so the client finds the approval in place from its
        // first connection, as it would one from an earlier run.
        if (approved) approvals.approve(studio);
        auto browser = std::make_unique<LoopbackBrowser>();
        // The plain pointer is taken before the move. Moving a unique_ptr leaves the object where
        // it is, so browser_ stays usable for as long as the client keeps the browser.
        browser_ = browser.get();
        DraftoraClientImpl::Options options;
        options.browser = std::move(browser);
        options.commands = &commands;
        options.approvals = &approvals;
        options.hostName = QStringLiteral("Studio");
        options.firstRetry = firstRetry;
        // The longest wait follows from the first: 20 ms gives 80 ms, which is the step the
        // back-off test waits for, and the default 1000 ms gives 4000 ms.
        options.lastRetry = firstRetry * 4;
        if (parameters) options.parameters = *parameters;
        client = std::make_unique<DraftoraClientImpl>(std::move(options));
    }
    // Lists the peer as the only app, which the client connects to without a choice by the user,
    // then waits for the greeting. The greeting travels as the invalid kind, so a message of that
    // kind shows that the client's side of the link is up.
    void connect()
    {
        browser_->list({peer.endpoint()});
        ASSERT_TRUE(spinUntil([&] { return !peer.of(VideoMessageType::invalid).empty(); }));
    }
    bool logged(const QString& text) const { return timesLogged(text) > 0; }
    // Counts entries, not messages. A line repeated straight after itself on the same thread grows
    // its entry by a dot, so it still counts once here.
    int timesLogged(const QString& text) const
    {
        int times = 0;
        for (const auto& entry : client->log.get())
            if (entry.text.contains(text)) ++times;
        return times;
    }

    // The next three members build on each other: defaults takes its path from folder, and
    // approvals takes defaults. Members are built in the order of declaration, so this order has
    // to stay.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    CompanionApprovals approvals{defaults};
    // Must equal the device the client derives from peer.endpoint() called without arguments.
    // Otherwise the approval made in start would belong to some other device and the tests that
    // rely on it would wait in vain.
    const CompanionApprovals::Device studio{CompanionApprovals::Kind::drawingApp, QStringLiteral("Studio iPad"),
                                            QStringLiteral("127.0.0.1")};
    DrawingPeer peer;
    RecordingCommands commands;
    LoopbackBrowser* browser_ = nullptr;
    // Declared last and therefore destroyed first, while the commands and approvals it was given
    // as plain pointers still exist.
    std::unique_ptr<DraftoraClientImpl> client;
};

TEST_F(DraftoraClientImplTest, GreetsTheDrawingAppFirstInUtf16WithAByteOrderMark)
{
    start();
    connect();
    const FramedMessage& first = peer.received.front();
    EXPECT_EQ(first.type, 0u);
    // FF FE is the little-endian byte order mark. Each ASCII character then becomes its own byte
    // followed by a zero, so 'V' is 56 00, and the 22 characters make 2 + 44 = 46 bytes in all.
    // The part after the colon is the hostName set in start.
    QByteArray expected("\xFF\xFE", 2);
    for (const char c : QByteArray("Vantle Kestrune:Studio")) expected.append(c).append('\0');
    EXPECT_EQ(first.body, expected);
    EXPECT_TRUE(client->hasConnection());
    EXPECT_EQ(client->connectedEndpoint(), QStringLiteral("Studio iPad"));
    // Ready is not yet connected: only a decoded drawing makes it so.
    EXPECT_TRUE(spinUntil([] { return ConnectionStatus::shared().state.get() == ConnectionStatus::State::connecting; }));
}

TEST_F(DraftoraClientImplTest, CommandsFromTheAppActOnTheProgramWithCheckedValues)
{
    start();
    connect();
    // loadVideo leaves no entry in calls, so hasReceivedControlMessage is the sign that it was
    // read.
    peer.sendCommand(CrossDeviceCommandType::loadVideo);
    ASSERT_TRUE(spinUntil([&] { return client->hasReceivedControlMessage.get(); }));

    // A transform needs six numbers. The first command has seven, and the trailing 9 is ignored;
    // the second has five and is dropped whole with a log line, so "transform" appears once in
    // calls and the values come from the first.
    peer.sendCommand(CrossDeviceCommandType::zoomTransform, std::nullopt, QList<float>{2, 0, 0, 2, 100, 50, 9});
    peer.sendCommand(CrossDeviceCommandType::zoomTransform, std::nullopt, QList<float>{2, 0, 0, 2, 100});
    peer.sendCommand(CrossDeviceCommandType::next);
    peer.sendCommand(CrossDeviceCommandType::back);
    peer.sendCommand(CrossDeviceCommandType::clear);
    peer.sendCommand(CrossDeviceCommandType::aside);
    // Without a name there is nothing to select, so this one leaves no entry; the next one gives
    // "select Camo". The start and stop commands below leave none either.
    peer.sendCommand(CrossDeviceCommandType::selectSource, QStringList{});
    peer.sendCommand(CrossDeviceCommandType::selectSource, QStringList{QStringLiteral("Camo")});
    peer.sendCommand(CrossDeviceCommandType::start);
    peer.sendCommand(CrossDeviceCommandType::stop);
    // Sent last, so once "sound" is recorded the commands before it have been handled and the list
    // can be compared as a whole.
    peer.sendCommand(CrossDeviceCommandType::soundEffect, QStringList{QStringLiteral("magic-wand")}, QList<float>{40});
    ASSERT_TRUE(spinUntil([&] { return commands.calls.contains("sound"); }));
    EXPECT_EQ(commands.calls,
              (QStringList{"transform", "next", "back", "clear", "aside", "select Camo", "sound"}));
    EXPECT_EQ(*commands.transform, (AffineTransform{2, 0, 0, 2, 100, 50}));
    EXPECT_EQ(commands.effect, QStringLiteral("magic-wand"));
    EXPECT_EQ(commands.volume, 1.0f);   // clamped
    EXPECT_TRUE(logged(QStringLiteral("Ignoring zoomTransform")));
}

// Without any connection, a message handed on is handled as one the app sent.
TEST_F(DraftoraClientImplTest, AMessageHandedOnIsHandledAsOneFromTheApp)
{
    // No endpoint is listed after this, so no connection is opened and receive is the only way a
    // message gets in.
    start();
    client->receive({rawValue(VideoMessageType::control), BasicControlMessage(CrossDeviceCommandType::next, QStringList{}).encode()});
    client->receive({rawValue(VideoMessageType::clock), QByteArray("{}")});
    // The command shows in calls and the clock message in the log, so the wait covers both
    // effects.
    ASSERT_TRUE(spinUntil([&] { return commands.calls == QStringList{"next"} && logged(QStringLiteral("Ignoring CLOCK")); }));
    EXPECT_TRUE(client->hasReceivedControlMessage.get());
    EXPECT_FALSE(client->hasConnection());
}

TEST_F(DraftoraClientImplTest, PublishesTheAppsListsAndAnswersTheSourcesList)
{
    start();
    connect();
    peer.sendCommand(CrossDeviceCommandType::liveTitlesLanguagesList, QStringList{});
    peer.sendCommand(CrossDeviceCommandType::draftoraToolImagesList, QStringList{QStringLiteral("iVBORw0KGgo=")});
    peer.sendCommand(CrossDeviceCommandType::selectedVideo, QStringList{QStringLiteral("intro.mov")});
    // Goes last because its answer doubles as a marker: when the peer has it, the three lists sent
    // before have been handled and the published values can be read without further waiting.
    peer.sendCommand(CrossDeviceCommandType::requestSourcesList);
    ASSERT_TRUE(spinUntil([&] { return !peer.of(VideoMessageType::control).empty(); }));
    const auto answer = BasicControlMessage::decode<CrossDeviceCommandType>(peer.of(VideoMessageType::control)[0].body);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->commandAs<CrossDeviceCommandType>(), CrossDeviceCommandType::sourcesList);
    EXPECT_EQ(answer->stringArguments(), (QStringList{"Select camera...", "Debug"}));
    EXPECT_EQ(client->liveTitlesLanguages.get(), QStringList{});   // empty, not none
    EXPECT_EQ(client->penToolBase64EncodedImages.get(), QStringList{"iVBORw0KGgo="});
    EXPECT_EQ(client->mostRecentVideoSelection.get(), QStringLiteral("intro.mov"));
}

TEST_F(DraftoraClientImplTest, BrokenMessagesAreDroppedAndReadingGoesOn)
{
    start();
    connect();
    // This is well-formed JSON naming next, but it has no floatArguments and no intArguments key,
    // not even as null. It has to be dropped just like the following body, which is no JSON at
    // all.
    peer.send(VideoMessageType::control, "{\"command\":{\"next\":{}},\"stringArguments\":null}");
    peer.send(VideoMessageType::control, "not json");
    peer.send(VideoMessageType::clock, "{}");
    // A frame starts with the kind and the body length, four bytes each, low byte first. Here that
    // is kind 13 and length 3, followed by the bytes of "abc". The body is complete, so the reader
    // can step over it and find the next frame.
    peer.sendRaw(QByteArray::fromHex("0d00000003000000616263"));   // an unassigned kind
    // Kind 9 is control, with length 0. The frame itself is whole; only the message in it cannot
    // be read.
    peer.sendRaw(QByteArray::fromHex("0900000000000000"));         // a control without a body
    // The body is valid JSON of the wrong shape. Its five characters are the "5 bytes" in the log
    // line checked below.
    peer.send(VideoMessageType::hevcParameterSet, "[1,2]");
    // A good command after all the broken ones: its arrival shows that the reader kept its place
    // in the stream and that the connection survived.
    peer.sendCommand(CrossDeviceCommandType::next);
    ASSERT_TRUE(spinUntil([&] { return commands.calls.contains("next"); }));
    EXPECT_EQ(commands.calls, QStringList{"next"});
    EXPECT_TRUE(logged(QStringLiteral("Ignoring CLOCK message")));
    EXPECT_TRUE(logged(QStringLiteral("Error parsing HEVC parameter set from iPad 5 bytes")));
    EXPECT_TRUE(client->hasConnection());
}

TEST_F(DraftoraClientImplTest, MessagesToTheAppKeepTheirOrder)
{
    start();
    connect();
    // Numbered captions make any swap visible. The canvas message goes out through the other send
    // method, and finding it at the very end shows that both methods share one order: 50 captions
    // and 1 canvas message make the 51 awaited.
    for (int i = 0; i < 50; ++i)
        client->sendBasicControlMessage(
            BasicControlMessage(CrossDeviceCommandType::teleprompterText, QStringList{QString::number(i)}));
    client->sendControlMessage(DraftoraControlMessage::selectCanvas, {QStringLiteral("0F0E")});
    ASSERT_TRUE(spinUntil([&] { return peer.of(VideoMessageType::control).size() == 51; }));
    const auto controls = peer.of(VideoMessageType::control);
    for (int i = 0; i < 50; ++i) {
        const auto text = BasicControlMessage::decode<CrossDeviceCommandType>(controls[size_t(i)].body);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->stringArguments(), QStringList{QString::number(i)});
    }
    // The same kind of body carries two sets of commands, so the reader has to name the set: the
    // captions decode as CrossDeviceCommandType, this one as DraftoraControlMessage.
    const auto canvas = BasicControlMessage::decode<DraftoraControlMessage>(controls.back().body);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->commandAs<DraftoraControlMessage>(), DraftoraControlMessage::selectCanvas);
}

TEST_F(DraftoraClientImplTest, AnOversizedLengthClosesTheConnection)
{
    // A first wait of a minute keeps the client from connecting again during the test, so the
    // count of disconnections stays at 1 and the waiting state can be observed.
    start(std::chrono::milliseconds(60000));
    connect();
    // Only the eight header bytes are sent. Byte 6 is the third byte of the length, so 0x20 there
    // means 0x200000, or 2097152 bytes. The client has to refuse on the announced length alone,
    // before any body arrives.
    QByteArray header(8, '\0');
    header[0] = 9;                 // control: 1 MiB at most
    header[6] = 0x20;              // 2 MiB announced
    peer.sendRaw(header);
    ASSERT_TRUE(spinUntil([&] { return peer.disconnections == 1; }));
    EXPECT_TRUE(spinUntil([&] { return logged(QStringLiteral("iPad connection failed")); }));
    EXPECT_TRUE(spinUntil([] { return ConnectionStatus::shared().state.get() == ConnectionStatus::State::waiting; }));
}

TEST_F(DraftoraClientImplTest, AVanishedAppIsTriedAgainWithABackOff)
{
    // A short first wait lets the test see three steps of the back-off, 20, 40 and 80 ms, in well
    // under a second.
    start(std::chrono::milliseconds(20));
    connect();
    peer.vanish();
    // The 80 ms line is the last of the three to be written, so the two shorter waits can be
    // checked afterwards without spinning.
    ASSERT_TRUE(spinUntil([&] { return logged(QStringLiteral("Reconnecting to iPad in 80 ms")); }, 10000));
    EXPECT_TRUE(logged(QStringLiteral("iPad connection failed")));
    EXPECT_TRUE(logged(QStringLiteral("Reconnecting to iPad in 20 ms")));
    EXPECT_TRUE(logged(QStringLiteral("Reconnecting to iPad in 40 ms")));
    EXPECT_NE(ConnectionStatus::shared().state.get(), ConnectionStatus::State::connected);
}

TEST_F(DraftoraClientImplTest, TheConnectedAppLeavingTheListEndsTheConnectionWithoutANewOne)
{
    start();
    DrawingPeer other;
    // Not connect(), which would list a single app and have it taken at once.
    browser_->list({peer.endpoint(), other.endpoint(QStringLiteral("Other iPad"))});
    // Of several apps, none is taken until the user chooses.
    ASSERT_TRUE(spinUntil([&] { return client->awaitingChoice.get(); }));
    EXPECT_EQ(peer.connections + other.connections, 0);
    client->choose(peer.endpoint());
    ASSERT_TRUE(spinUntil([&] { return !peer.of(VideoMessageType::invalid).empty(); }));
    EXPECT_FALSE(client->awaitingChoice.get());
    EXPECT_EQ(other.connections, 0);
    // The connected app is missing from this list, which ends its connection. Although the other
    // app is now the only one listed, it is not taken in its place: its count of connections stays
    // 0.
    browser_->list({other.endpoint(QStringLiteral("Other iPad"))});
    ASSERT_TRUE(spinUntil([&] { return peer.disconnections == 1; }));
    EXPECT_TRUE(spinUntil([&] { return logged(QStringLiteral("iPad endpoint disappeared, cancelling connection")); }));
    EXPECT_TRUE(spinUntil([] { return ConnectionStatus::shared().state.get() == ConnectionStatus::State::waiting; }));
    EXPECT_FALSE(client->hasConnection());
    EXPECT_EQ(other.connections, 0);
}

// Collects what an encoder produces.
struct Collected final : VideoEncoderDelegate {
    // Guards sets and frames, which the callbacks fill while the test is polling them; every
    // reader takes it too.
    std::mutex mutex;
    QList<QByteArray> sets;
    QList<QByteArray> frames;
    void videoEncoderDidEncodeFrame(VideoStreamEncoder&, const QByteArray& frame) override
    {
        std::lock_guard lock(mutex);
        frames << frame;
    }
    void videoEncoderDidExtractParameterSets(VideoStreamEncoder&, const QList<QByteArray>& s) override
    {
        std::lock_guard lock(mutex);
        // Replaces the earlier sets, whereas frames are collected, so sets holds the latest
        // extraction.
        sets = s;
    }
    void log(const QString&, LogColor) override {}
    void videoEncoderDidFailWithStatus(VideoStreamEncoder&, OSStatus) override {}
};

// Keeps the newest decoded picture.
struct Pictures final : VideoDecoderDelegate {
    std::mutex mutex;
    PixelBufferRef newest;
    // Asks for image buffers, because newest is filled in that callback and the sample-buffer one
    // does nothing.
    bool wantsSampleBuffers() const override { return false; }
    void videoDecoderDidDecodeImageBuffer(VideoStreamDecoder&, const PixelBufferRef& b, MediaTime) override
    {
        std::lock_guard lock(mutex);
        newest = b;
    }
    void videoDecoderDidDecodeSampleBuffer(VideoStreamDecoder&, const PixelBufferRef&) override {}
    void log(const QString&, LogColor) override {}
    void videoDecoderDidFailWithStatus(VideoStreamDecoder&, OSStatus) override {}
};

// Makes a frame of one opaque colour. Rows are found through bytesPerRow, not 4 * width, since a
// row may be padded at its end. The arguments follow the byte order in memory: blue, green, red.
PixelBufferRef solid(int b, int g, int r)
{
    PixelBufferRef frame = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080});
    for (int y = 0; y < frame->height(); ++y) {
        uint8_t* row = frame->planeData(0) + y * frame->bytesPerRow(0);
        for (int x = 0; x < frame->width(); ++x) {
            row[4 * x] = uint8_t(b), row[4 * x + 1] = uint8_t(g), row[4 * x + 2] = uint8_t(r), row[4 * x + 3] = 255;
        }
    }
    return frame;
}

// Compares one pixel with some slack, because lossy coding and colour conversion shift the values:
// for 200, anything from 185 to 215 passes. The frame must be BGRA, and x and y must lie inside
// it, as nothing is checked here.
bool near(const PixelBuffer& frame, int x, int y, int b, int g, int r)
{
    const uint8_t* p = frame.planeData(0) + y * frame.bytesPerRow(0) + 4 * x;
    return std::abs(p[0] - b) < 16 && std::abs(p[1] - g) < 16 && std::abs(p[2] - r) < 16;
}

// With 4 leading bytes before each unit, as the companion apps send their sets.
QList<QByteArray> asTheAppsSendThem(const QList<QByteArray>& sets)
{
    // Serves both directions of the exchange test: the client's sets get the prefix before the
    // test's decoder takes them, and the test encoder's sets get it before they go to the client.
    QList<QByteArray> prefixed;
    for (const QByteArray& set : sets) prefixed << QByteArray(4, '\0') + set;
    return prefixed;
}

// An app the user has not approved is greeted and asked about, and gets nothing else:
// its request for the picture waits, captions do not reach it, and neither its commands
// nor its lists act. Approved, it gets them from then on; withdrawn, they stop again.
// Each phase ends with a message that must arrive, and the connection keeps the order, so
// what came before it and is missing was never sent.
TEST_F(DraftoraClientImplTest, AnUnapprovedAppGetsNothingAndHasNoSayUntilTheUserApprovesIt)
{
    start(std::chrono::milliseconds(1000), false);
    connect();
    ASSERT_TRUE(spinUntil([&] { return approvals.waiting.get() == QList<CompanionApprovals::Device>{studio}; }));
    const PixelBufferRef program = solid(200, 120, 40);
    const auto caption = [&](const QString& text) {
        client->sendBasicControlMessage(BasicControlMessage(CrossDeviceCommandType::teleprompterText, QStringList{text}));
    };
    // Reads all control messages received so far, on each call. An answer to the sources request
    // would show up here as well, with "Select camera..." as its first string, so an exact match
    // of the list also rules out that answer.
    const auto captions = [&] {
        QStringList texts;
        for (const FramedMessage& m : peer.of(VideoMessageType::control))
            if (const auto c = BasicControlMessage::decode<CrossDeviceCommandType>(m.body)) texts << c->stringArguments()->first();
        return texts;
    };

    // Of the four messages sent before the approval, this is the one that is kept: it takes effect
    // once the user approves. The commands and the image list after it are dropped for good.
    peer.send(VideoMessageType::requestVideoStream, encodeVideoStreamMessage(VideoStreamMessage::preferH264));
    peer.sendCommand(CrossDeviceCommandType::next);
    peer.sendCommand(CrossDeviceCommandType::draftoraToolImagesList, QStringList{QStringLiteral("iVBORw0KGgo=")});
    peer.sendCommand(CrossDeviceCommandType::requestSourcesList);
    ASSERT_TRUE(spinUntil([&] { return logged(QStringLiteral("Ignoring iPad Studio iPad until the user allows it")); }));
    caption(QStringLiteral("before"));
    // False means the frame was not taken. The video request is already on its way, but without an
    // approval it opens nothing.
    EXPECT_FALSE(client->sendDrawingReferenceFrame(program));
    EXPECT_FALSE(client->isApproved());

    approvals.approve(studio);
    EXPECT_TRUE(approvals.waiting.get().isEmpty());
    // The request made before the approval is served now.
    ASSERT_TRUE(spinUntil([&] { return client->sendDrawingReferenceFrame(program); }));
    caption(QStringLiteral("approved"));
    peer.sendCommand(CrossDeviceCommandType::back);
    // The caption and the command travel in opposite directions, so the arrival of one says
    // nothing about the other and both are awaited.
    ASSERT_TRUE(spinUntil([&] { return commands.calls.contains("back") && !captions().isEmpty(); }));
    EXPECT_EQ(commands.calls, QStringList{"back"});
    EXPECT_EQ(captions(), QStringList{"approved"});
    // The images were sent while the app was unapproved. They are not held back and published
    // later, so the value is still none.
    EXPECT_EQ(client->penToolBase64EncodedImages.get(), std::nullopt);
    // An encoder may take several pictures before it gives out the first frame, so the program is
    // offered again on each turn, with a longer limit than usual.
    EXPECT_TRUE(spinUntil([&] {
        client->sendDrawingReferenceFrame(program);
        return !peer.of(VideoMessageType::videoFrame).empty();
    }, 20000));

    approvals.withdraw(studio);
    // The withdrawal reaches the client some time after the call. Sending the caption before that
    // could still deliver it.
    ASSERT_TRUE(spinUntil([&] { return !client->isApproved() && !client->sendDrawingReferenceFrame(program); }));
    const size_t framesBefore = peer.of(VideoMessageType::videoFrame).size();
    caption(QStringLiteral("withdrawn"));
    peer.sendCommand(CrossDeviceCommandType::clear);
    // One entry dates from before the approval, the second is for the clear just refused. Waiting
    // for it matters: if the app were approved again too early, clear could still be carried out.
    ASSERT_TRUE(spinUntil([&] { return timesLogged(QStringLiteral("until the user allows it")) == 2; }));
    // Approved again (the request still stands), the next caption and command arrive.
    approvals.approve(studio);
    // As with the withdrawal, the client learns of it later; a caption sent sooner would be
    // refused and the wait below would never end well.
    ASSERT_TRUE(spinUntil([&] { return client->isApproved(); }));
    caption(QStringLiteral("again"));
    peer.sendCommand(CrossDeviceCommandType::aside);
    ASSERT_TRUE(spinUntil([&] { return commands.calls.contains("aside") && captions().size() == 2; }));
    EXPECT_EQ(commands.calls, (QStringList{"back", "aside"}));
    EXPECT_EQ(captions(), (QStringList{"approved", "again"}));
    EXPECT_GE(peer.of(VideoMessageType::videoFrame).size(), framesBefore);
}

// The app is known by its host as well as its name: another host announcing the approved
// name is asked about, naming both places, and gets nothing; an answer given for one app
// never lets in the app that took its place; a declined app is let go and not connected
// again; its name reaches the log escaped.
TEST_F(DraftoraClientImplTest, AnApprovalHoldsForTheAppItWasGivenForOnly)
{
    // The three devices of this test share kind, name and address and differ only in the host
    // name, so whatever tells them apart must be the host.
    const CompanionApprovals::Device own{CompanionApprovals::Kind::drawingApp, QStringLiteral("Studio iPad"),
                                         QStringLiteral("127.0.0.1"), QStringLiteral("studio-ipad.local")};
    approvals.approve(own);
    start(std::chrono::milliseconds(60000), false);
    DrawingPeer impostor;
    browser_->list({impostor.endpoint(QStringLiteral("Studio iPad"), QStringLiteral("other.local"))});
    const CompanionApprovals::Device copy{CompanionApprovals::Kind::drawingApp, QStringLiteral("Studio iPad"),
                                          QStringLiteral("127.0.0.1"), QStringLiteral("other.local")};
    ASSERT_TRUE(spinUntil([&] { return approvals.waiting.get() == QList<CompanionApprovals::Device>{copy}; }));
    // Gives the places where the same name is already approved, each written as the host followed
    // by the address in brackets.
    EXPECT_EQ(approvals.otherPlaces(copy), QStringList{"studio-ipad.local (127.0.0.1)"});
    EXPECT_FALSE(client->isApproved());

    // The copy goes and the real app comes before the user answers about the copy: the
    // answer is for the copy, which is no longer connected.
    DrawingPeer later;
    const CompanionApprovals::Device third{CompanionApprovals::Kind::drawingApp, QStringLiteral("Studio iPad"),
                                           QStringLiteral("127.0.0.1"), QStringLiteral("third.local")};
    // The name is unchanged but the host is not, so the client treats the connected app as gone
    // and drops it.
    browser_->list({later.endpoint(QStringLiteral("Studio iPad"), QStringLiteral("third.local"))});
    ASSERT_TRUE(spinUntil([&] { return impostor.disconnections == 1 && !client->connectedEndpoint(); }));
    // The same list once more: the first one only ended the old connection, and it takes another
    // list after that to start a new one.
    browser_->list({later.endpoint(QStringLiteral("Studio iPad"), QStringLiteral("third.local"))});
    ASSERT_TRUE(spinUntil([&] { return !later.of(VideoMessageType::invalid).empty(); }));
    ASSERT_TRUE(spinUntil([&] { return approvals.waiting.get() == QList<CompanionApprovals::Device>{third}; }));
    // The answer is for the copy while the third app is connected. Were approvals matched by name
    // alone, the next command would get through.
    approvals.approve(copy);
    later.sendCommand(CrossDeviceCommandType::next);
    ASSERT_TRUE(spinUntil([&] { return logged(QStringLiteral("until the user allows it")); }));
    EXPECT_FALSE(client->isApproved());
    EXPECT_TRUE(commands.calls.isEmpty());

    // Declined, the app is let go and not tried again: of it and another app, the other
    // one is the only one to connect to. A name with control characters is logged escaped
    // wherever it appears.
    approvals.decline(third);
    EXPECT_TRUE(spinUntil([&] { return later.disconnections == 1 && !client->connectedEndpoint(); }));
    // Taken before the new list, so that a fresh connection to the declined app would raise the
    // count and be noticed once the forger has been greeted.
    const int connections = later.connections;
    DrawingPeer forger;
    browser_->list({later.endpoint(QStringLiteral("Studio iPad"), QStringLiteral("third.local")),
                    forger.endpoint(QStringLiteral("Fake\x1b[2J\nline"), QStringLiteral("forger.local"))});
    ASSERT_TRUE(spinUntil([&] { return !forger.of(VideoMessageType::invalid).empty(); }));
    EXPECT_EQ(later.connections, connections);
    forger.sendCommand(CrossDeviceCommandType::next);
    // The search text stops right before the first control character, since what follows is
    // written in escaped form.
    ASSERT_TRUE(spinUntil([&] { return logged(QStringLiteral("Ignoring iPad Fake")); }));
    // The approval needs the name exactly as announced, control characters included; escaping
    // applies to the log, not to the identity of the device.
    approvals.approve({CompanionApprovals::Kind::drawingApp, QStringLiteral("Fake\x1b[2J\nline"), QStringLiteral("127.0.0.1"),
                       QStringLiteral("forger.local")});
    ASSERT_TRUE(spinUntil([&] { return client->isApproved(); }));
    // Goes through the whole log, so the lines about connecting and approving are covered along
    // with the refusal.
    for (const auto& entry : client->log.get()) {
        EXPECT_FALSE(entry.text.contains(QChar(0x1b))) << entry.text.toStdString();
        EXPECT_FALSE(entry.text.contains(QLatin1Char('\n'))) << entry.text.toStdString();
    }
}

// An app that goes before the user answered is not asked about any more.
TEST_F(DraftoraClientImplTest, AnAppThatGoesUnansweredLeavesThePrompt)
{
    // The long retry keeps the client from returning to the app and putting it back into the
    // prompt while the test looks at an empty list.
    start(std::chrono::milliseconds(60000), false);
    connect();
    ASSERT_TRUE(spinUntil([&] { return approvals.waiting.get() == QList<CompanionApprovals::Device>{studio}; }));
    peer.vanish();
    EXPECT_TRUE(spinUntil([&] { return approvals.waiting.get().isEmpty(); }));
    // Leaving the prompt is no answer: the app counts as unapproved when it comes back.
    EXPECT_FALSE(approvals.isApproved(studio));
}

// The approvals are the user's: kept in the store, read back by the next run, and an
// entry the store cannot make sense of is left out. Names no service can have are never
// asked about.
TEST_F(DraftoraClientImplTest, ApprovalsAreKeptAcrossRunsAndOnlyForNamesADeviceCanHave)
{
    const CompanionApprovals::Device camera{CompanionApprovals::Kind::webcamApp, QStringLiteral("Studio iPad")};
    approvals.approve(studio);
    approvals.approve(camera);
    approvals.request(studio);   // approved: nothing to ask
    // One character over the limit, then an empty name. The single check below covers these two
    // and the request for the device already approved.
    approvals.request({CompanionApprovals::Kind::drawingApp, QString(CompanionApprovals::maximumNameLength + 1, 'x')});
    approvals.request({CompanionApprovals::Kind::drawingApp, QString()});
    EXPECT_TRUE(approvals.waiting.get().isEmpty());
    approvals.withdraw(camera);
    {
        // A second object on the same defaults stands for the next run: it knows only what the
        // first one stored. The camera is missing, so a withdrawal is stored as well as an
        // approval.
        CompanionApprovals nextRun(defaults);
        EXPECT_EQ(nextRun.approved.get(), QList<CompanionApprovals::Device>{studio});
        EXPECT_FALSE(nextRun.isApproved(camera));   // the same name, another kind of device
    }
    // Declined, a device is not asked about again in this run.
    const CompanionApprovals::Device stranger{CompanionApprovals::Kind::drawingApp, QStringLiteral("Stranger")};
    approvals.request(stranger);
    approvals.decline(stranger);
    approvals.request(stranger);
    EXPECT_TRUE(approvals.waiting.get().isEmpty());
    EXPECT_FALSE(approvals.isApproved(stranger));

    // Replaces the stored list with four entries: a good one, one of an unknown kind, one without
    // a name and a bare number. Only the first survives, and its missing address and host are no
    // obstacle.
    defaults.setValue(QStringLiteral("approved-companion-devices"),
                      Json::array({Json{{"kind", "drawing-app"}, {"name", "Kept"}}, Json{{"kind", "printer"}, {"name", "P"}},
                                   Json{{"kind", "webcam-app"}}, Json(7)}));
    CompanionApprovals read(defaults);
    EXPECT_EQ(read.approved.get(),
              QList<CompanionApprovals::Device>{(CompanionApprovals::Device{CompanionApprovals::Kind::drawingApp, "Kept"})});
}

struct Exchange {
    const char* name;
    QByteArray request;
    size_t parameterSets;
    // Found by GoogleTest through the argument's type, so a failure shows the codec's name instead
    // of the raw bytes of the struct.
    friend void PrintTo(const Exchange& exchange, std::ostream* out) { *out << exchange.name; }
};

// Adds the parameter to the existing fixture, so start, connect and the peer are reused while the
// plain tests still run once.
class DraftoraVideoExchangeTest : public DraftoraClientImplTest, public ::testing::WithParamInterface<Exchange> {};

TEST_P(DraftoraVideoExchangeTest, TheProgramGoesToTheAppAndTheDrawingComesBack)
{
    start();
    connect();
    const PixelBufferRef program = solid(200, 120, 40);
    EXPECT_FALSE(client->sendDrawingReferenceFrame(program));   // not asked for yet

    peer.send(VideoMessageType::requestVideoStream, GetParam().request);
    ASSERT_TRUE(spinUntil([&] { return client->sendDrawingReferenceFrame(program); }));
    // Frames until the app has decoded one.
    auto pictures = std::make_shared<Pictures>();
    std::shared_ptr<VideoStreamDecoder> decoder;
    // Counts the frames already handed to the decoder. It moves only once the decoder exists, so
    // frames received before that are not skipped; the decoder needs the stream from its first
    // frame on.
    size_t fed = 0;
    const bool decoded = spinUntil(
        [&] {
            client->sendDrawingReferenceFrame(program);
            const auto sets = peer.of(VideoMessageType::hevcParameterSet);
            if (!decoder && !sets.empty()) {
                const auto body = H265ParameterSet::decode(sets.front().body);
                EXPECT_TRUE(body);
                // Ends the wait at once: the failure is already recorded, and more frames would
                // not make the sets readable.
                if (!body) return true;
                EXPECT_EQ(body->parameters.size(), qsizetype(GetParam().parameterSets));
                // Built late, from the sets the client actually sent, with two sets meaning H.264
                // and three HEVC.
                decoder = std::make_shared<VideoStreamDecoder>(
                    GetParam().parameterSets == 2 ? kCMVideoCodecType_H264 : kCMVideoCodecType_HEVC, 1920, 1080);
                decoder->setDelegate(pictures);
                decoder->setParameterSet(asTheAppsSendThem(body->parameters));
            }
            const auto frames = peer.of(VideoMessageType::videoFrame);
            if (decoder)
                for (; fed < frames.size(); ++fed) decoder->decode(frames[fed].body);
            std::lock_guard lock(pictures->mutex);
            return pictures->newest != nullptr;
        },
        20000);
    ASSERT_TRUE(decoded);
    // The parameter sets came before every frame.
    const auto firstSet = std::find_if(peer.received.begin(), peer.received.end(), [](const FramedMessage& m) {
        return VideoProtocol::kind(m) == VideoMessageType::hevcParameterSet;
    });
    const auto firstFrame = std::find_if(peer.received.begin(), peer.received.end(), [](const FramedMessage& m) {
        return VideoProtocol::kind(m) == VideoMessageType::videoFrame;
    });
    // Both iterators point into the same list of received messages, so the smaller one arrived
    // first.
    EXPECT_LT(firstSet, firstFrame);
    {
        std::lock_guard lock(pictures->mutex);
        EXPECT_TRUE(near(*pictures->newest, 960, 540, 200, 120, 40));
    }

    // The drawing, HEVC as the app streams it.
    auto made = std::make_shared<Collected>();
    VideoStreamEncoder drawingEncoder(kCMVideoCodecType_HEVC, 1920, 1080, 30, made);
    const PixelBufferRef drawing = solid(30, 30, 220);
    // More frames than the three awaited below, to allow for an encoder that holds some back.
    for (int i = 0; i < 12; ++i) drawingEncoder.encode(drawing);
    ASSERT_TRUE(spinUntil(
        [&] {
            std::lock_guard lock(made->mutex);
            return !made->sets.isEmpty() && made->frames.size() >= 3;
        },
        20000));
    {
        // Held during the sending, so that a late callback cannot add to frames while the loop
        // walks over it.
        std::lock_guard lock(made->mutex);
        peer.send(VideoMessageType::videoFrame, made->frames.front());   // before any sets: dropped
        peer.send(VideoMessageType::hevcParameterSet, H265ParameterSet{asTheAppsSendThem(made->sets)}.encode());
        // Starts from the first frame again, since the copy sent before the sets was dropped and
        // the later frames build on it.
        for (const QByteArray& frame : made->frames) peer.send(VideoMessageType::videoFrame, frame);
    }
    ASSERT_TRUE(spinUntil([&] { return client->nextPixelBuffer() != nullptr; }, 20000));
    // Asks for the buffer a second time: the client keeps its newest drawing, and reading it does
    // not use it up.
    EXPECT_TRUE(near(*client->nextPixelBuffer(), 960, 540, 30, 30, 220));
    EXPECT_TRUE(spinUntil([] { return ConnectionStatus::shared().state.get() == ConnectionStatus::State::connected; }));
    EXPECT_TRUE(logged(QStringLiteral("decoder exists? true")));

    // Cancelled, nothing more is encoded; gone, the last drawing stays.
    peer.send(VideoMessageType::cancelVideoStream, "stop");
    // The cancellation takes a moment to arrive, so frames may still be accepted at first.
    ASSERT_TRUE(spinUntil([&] { return !client->sendDrawingReferenceFrame(program); }));
    peer.vanish();
    ASSERT_TRUE(spinUntil([&] { return !client->hasConnection(); }));
    EXPECT_NE(client->nextPixelBuffer(), nullptr);
}

// The last argument names each run after its codec. GoogleTest allows only letters, digits and
// underscores in such names, hence "H264" without a dot.
INSTANTIATE_TEST_SUITE_P(Codecs, DraftoraVideoExchangeTest,
                         ::testing::Values(Exchange{"HEVC", QByteArray(), 3},
                                           Exchange{"H264", encodeVideoStreamMessage(VideoStreamMessage::preferH264), 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DraftoraClientLog, RepeatsGrowOneEntryByDotsAndTheListIsBounded)
{
    // Default options are enough here, as the log works without a browser, commands or approvals.
    DraftoraClientImpl client({});
    client.logMessage(QStringLiteral("same"), Qt::white);
    client.logMessage(QStringLiteral("same"), Qt::white);
    // The second "same" turns the entry into "same." and adds no new one.
    ASSERT_TRUE(spinUntil([&] { return !client.log.get().isEmpty() && client.log.get().last().text.endsWith('.'); }));
    EXPECT_EQ(client.log.get().size(), 1);
    // With the two above, this makes maximumDotRun + 22 equal lines, which would be maximumDotRun
    // + 21 dots; the run stops growing at the limit, and the surplus opens no second entry.
    for (int i = 0; i < DraftoraClientImpl::maximumDotRun + 20; ++i) client.logMessage(QStringLiteral("same"), Qt::white);
    client.logMessage(QStringLiteral("sam"), Qt::white);   // a prefix is another line
    ASSERT_TRUE(spinUntil([&] { return client.log.get().size() == 2; }));
    EXPECT_EQ(client.log.get().first().text.count('.'), DraftoraClientImpl::maximumDotRun);

    // Each number differs from the line before and so makes its own entry. Together with the two
    // already there, that is 12 more than the limit, and the oldest have to go.
    for (int i = 0; i < DraftoraClientImpl::maximumLogEntries + 10; ++i)
        client.logMessage(QString::number(i), Qt::white);
    ASSERT_TRUE(spinUntil([&] {
        return client.log.get().last().text.endsWith(QString::number(DraftoraClientImpl::maximumLogEntries + 9));
    }));
    EXPECT_EQ(client.log.get().size(), DraftoraClientImpl::maximumLogEntries);
}

TEST(DraftoraClientLog, LinesFromAnotherThreadAreAnotherEntry)
{
    DraftoraClientImpl client({});
    client.logMessage(QStringLiteral("twice"), Qt::white);
    QThread* other = QThread::create([&] { client.logMessage(QStringLiteral("twice"), Qt::white); });
    other->start();
    // Must come before the delete, since a running QThread may not be destroyed. It also puts the
    // second line after the first and keeps client alive while the lambda uses it.
    other->wait();
    delete other;
    // From a single thread the same two calls would leave one entry, "twice.".
    EXPECT_TRUE(spinUntil([&] { return client.log.get().size() == 2; }));
}

} // namespace
} // namespace vantle
