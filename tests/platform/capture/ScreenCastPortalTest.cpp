#include "platform/capture/CaptureStream.h"
#include "platform/capture/ScreenCastPortal.h"
#include "platform/dispatch/SerialQueue.h"
#include "tests/support/PipeWireDaemon.h"
#include "tests/support/ScreenCastPortalRunner.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusArgument>

#include <atomic>
#include <fcntl.h>
#include <mutex>

using namespace vantle;

namespace {

using Status = ScreenCastPortal::Outcome::Status;

// A private PipeWire and the stand-in portal on the test's session bus.
class ScreenCastPortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(test::ScreenCastPortalRunner::prerequisites());
        test::PipeWireDaemon::Options options;
        options.requiredPrograms = {QStringLiteral("gst-launch-1.0")};
        VANTLE_REQUIRE_READY(daemon.start(options));
        // The daemon must be up first, as the portal is started against it. arguments() is virtual
        // and is called here rather than in a constructor, so a derived fixture's version is the
        // one used.
        VANTLE_REQUIRE_READY(portal.start(daemon, arguments()));
    }
    // The 320x180 given here is the stream size the first test expects back.
    virtual QStringList arguments() const { return {QStringLiteral("--size"), QStringLiteral("320x180")}; }

    // Waits in place for the callback to fill the local outcome. If no answer comes, the test is
    // marked failed and a default Outcome is returned, so the caller still has an object to check.
    static ScreenCastPortal::Outcome open(const ScreenCastPortal::Request& request)
    {
        std::optional<ScreenCastPortal::Outcome> outcome;
        ScreenCastPortal::open(request, [&](ScreenCastPortal::Outcome o) { outcome = std::move(o); });
        EXPECT_TRUE(test::spinUntil([&] { return outcome.has_value(); }, 60000)) << "the portal never answered";
        return outcome.value_or(ScreenCastPortal::Outcome{});
    }
    // Leaves the source types at the Request's default, which the first test sees arrive as type
    // 1. Without a token nothing is restored.
    static ScreenCastPortal::Request monitor(std::optional<QString> token = std::nullopt)
    {
        ScreenCastPortal::Request request;
        request.restoreToken = std::move(token);
        return request;
    }
    // A map nested in a D-Bus variant arrives undecoded as a QDBusArgument, so it takes qdbus_cast
    // to read it as a map.
    QVariantMap lastSelection() const
    {
        return qdbus_cast<QVariantMap>(portal.control(QStringLiteral("LastSelection")));
    }

    // Declared before the portal and so destroyed after it: the portal never outlives the PipeWire
    // it was started with.
    test::PipeWireDaemon daemon;
    test::ScreenCastPortalRunner portal;
};

// The whole sequence: the options follow what the portal offers, the stream is the
// node it made at Start, and the session's remote carries that node's solid green.
TEST_F(ScreenCastPortalTest, SharedScreenDeliversItsPictureThroughThePlatformCapture)
{
    auto outcome = open(monitor());
    ASSERT_EQ(outcome.status, Status::started) << outcome.reason.toStdString();
    ASSERT_TRUE(outcome.session);
    EXPECT_FALSE(outcome.askedAgain);
    ASSERT_EQ(outcome.session->streams().size(), 1u);
    EXPECT_GT(outcome.session->shownStream().nodeId, 0u);
    EXPECT_EQ(outcome.session->shownStream().size, QSize(320, 180));
    EXPECT_TRUE(outcome.session->restoreToken());
    EXPECT_GE(outcome.session->pipeWireRemote(), 0);
    // Without close-on-exec, a program started from this process would inherit the connection to
    // PipeWire.
    EXPECT_EQ(fcntl(outcome.session->pipeWireRemote(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    const QVariantMap selection = lastSelection();
    // In the portal's interface, source type 1 is a monitor and persist mode 2 keeps the
    // permission until it is revoked, which is what makes a restore token worth having.
    EXPECT_EQ(selection.value(QStringLiteral("types")).toUInt(), 1u);
    EXPECT_EQ(selection.value(QStringLiteral("persist_mode")).toUInt(), 2u);
    // Offered: hidden and embedded; a shown cursor is drawn in by the desktop.
    EXPECT_EQ(selection.value(QStringLiteral("cursor_mode")).toUInt(), uint(ScreenCastPortal::embedded));
    // With no token in the request the option is left out altogether, not sent empty.
    EXPECT_FALSE(selection.contains(QStringLiteral("restore_token")));
    EXPECT_EQ(portal.dialogs(), 1u);

    SerialQueue queue(QStringLiteral("screen-frame-queue"));
    CaptureStream::Configuration configuration;
    // Half the shared size each way, so a frame of 160x90 shows that the configured size was
    // applied and not just the source's 320x180 passed on.
    configuration.outputSize = QSize(160, 90);
    auto stream = std::make_unique<CaptureStream>(CaptureStream::Target::ofScreenCast(outcome.session), configuration, queue);
    // The sample handler writes the frame while the test polls it, so both sides take this mutex.
    std::mutex mutex;
    std::optional<QImage> frame;
    ASSERT_FALSE(stream->start([&](ScreenSample sample) {
        // A sample without a picture is passed over, so it cannot disturb the last frame kept.
        if (!sample.imageBuffer) return;
        std::lock_guard lock(mutex);
        frame = sample.imageBuffer->toImage();
    }));
    auto green = [&] {
        std::lock_guard lock(mutex);
        // The pixels read as 0xAARRGGBB, so this is opaque green. The corner is checked as well as
        // the centre: a picture with borders around it would pass at (80, 45) but not at (0, 0).
        return frame && frame->size() == QSize(160, 90) && frame->pixel(80, 45) == 0xff00ff00u && frame->pixel(0, 0) == 0xff00ff00u;
    };
    EXPECT_TRUE(test::spinUntil(green, 30000)) << "no green frame from the shared screen";
    // The stream was made from the session, so it goes first; the expiry check below needs
    // outcome.session to be the last owner left.
    stream.reset();

    // Let go, the session closes and the desktop stops sharing.
    std::weak_ptr<ScreenCastSession> session = outcome.session;
    outcome.session.reset();
    EXPECT_TRUE(session.expired());
    EXPECT_TRUE(test::spinUntil([&] { return portal.sessions() == 0; }, 20000));
}

// The dialog's two ways of ending without a share are told apart, and neither is retried.
TEST_F(ScreenCastPortalTest, CancelledAndFailedDialogsSayWhich)
{
    struct Case {
        uint response;
        Status status;
        const char* reason;
    };
    // Response 1 is the portal's code for a dialog the user cancelled, 2 for one that ended in
    // some other way.
    for (const Case& c : {Case{1, Status::cancelled, "cancelled"}, Case{2, Status::failed, "without sharing"}}) {
        SCOPED_TRACE(c.response);
        portal.control(QStringLiteral("SetStartResponse"), {QVariant::fromValue(c.response)});
        // Counted afresh for each case, because the portal lives on through the loop: the first
        // case goes from 0 to 1, the second from 1 to 2.
        const uint dialogsBefore = portal.dialogs();
        const auto outcome = open(monitor());
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_FALSE(outcome.session);
        EXPECT_TRUE(outcome.reason.contains(QLatin1String(c.reason))) << outcome.reason.toStdString();
        EXPECT_EQ(portal.dialogs(), dialogsBefore + 1);
        // The abandoned session is closed.
        EXPECT_TRUE(test::spinUntil([&] { return portal.sessions() == 0; }, 20000));
    }
}

// A token restores the choice without the dialog and is replaced by a new one; a token
// the portal refuses asks again, once, with the dialog.
TEST_F(ScreenCastPortalTest, RestoreTokenSharesAgainWithoutDialogAndARefusedOneAsksOnce)
{
    auto first = open(monitor());
    ASSERT_EQ(first.status, Status::started) << first.reason.toStdString();
    const QString token = first.session->restoreToken().value_or(QString());
    first.session.reset();

    // The dialog count stays at the 1 left by the first share, so the choice came from the token
    // alone.
    auto restored = open(monitor(token));
    ASSERT_EQ(restored.status, Status::started) << restored.reason.toStdString();
    EXPECT_FALSE(restored.askedAgain);
    EXPECT_EQ(portal.dialogs(), 1u);
    EXPECT_EQ(portal.restores(), 1u);
    ASSERT_TRUE(restored.session->restoreToken());
    // The token changes with each restore, so a caller has to store the new one; it is this second
    // token that is presented next.
    EXPECT_NE(*restored.session->restoreToken(), token);
    const QString second = *restored.session->restoreToken();
    restored.session.reset();

    portal.control(QStringLiteral("SetTokenPolicy"), {QStringLiteral("reject")});
    // This token was issued by the portal itself and is refused only because of the policy just
    // set. The retry shows the dialog, taking the count from 1 to 2.
    auto refused = open(monitor(second));
    ASSERT_EQ(refused.status, Status::started) << refused.reason.toStdString();
    EXPECT_TRUE(refused.askedAgain);
    EXPECT_EQ(portal.dialogs(), 2u);
    refused.session.reset();

    // Asked again and cancelled: cancelled, no third try.
    portal.control(QStringLiteral("SetStartResponse"), {QVariant::fromValue(1u)});
    // The reject policy still holds, so the token is refused and the dialog comes up once, taking
    // the count from 2 to 3. A third try would make it 4.
    auto cancelled = open(monitor(QStringLiteral("0c6a4f62-5dbe-4b7e-9d59-2a1f0c0d9e11")));
    EXPECT_EQ(cancelled.status, Status::cancelled);
    EXPECT_EQ(portal.dialogs(), 3u);
}

// xdg-desktop-portal 1.16 sends session_handle as a string, the documentation says an
// object path: both work.
TEST_F(ScreenCastPortalTest, SessionHandleAsObjectPathWorksToo)
{
    portal.control(QStringLiteral("SetSessionHandleAsObjectPath"), {true});
    const auto outcome = open(monitor());
    EXPECT_EQ(outcome.status, Status::started) << outcome.reason.toStdString();
}

// A portal without window capture (as on wlroots) refuses a window share before any dialog.
class MonitorOnlyPortalTest : public ScreenCastPortalTest {
protected:
    // Replaces the base arguments entirely, the size included. Cursor modes 7 is 1 + 2 + 4:
    // hidden, embedded and metadata are all on offer.
    QStringList arguments() const override
    {
        return {QStringLiteral("--source-types"), QStringLiteral("1"), QStringLiteral("--cursor-modes"), QStringLiteral("7")};
    }
};

TEST_F(MonitorOnlyPortalTest, WindowShareIsRefusedWithoutDialogAndMetadataCursorIsPreferred)
{
    ScreenCastPortal::Request window;
    window.sourceTypes = ScreenCastPortal::window;
    const auto refused = open(window);
    EXPECT_EQ(refused.status, Status::failed);
    EXPECT_TRUE(refused.reason.contains(QLatin1String("windows"))) << refused.reason.toStdString();
    // Zero dialogs shows that the refusal rests on the offered source types, before the user is
    // asked anything.
    EXPECT_EQ(portal.dialogs(), 0u);

    const auto shared = open(monitor());
    ASSERT_EQ(shared.status, Status::started) << shared.reason.toStdString();
    EXPECT_EQ(lastSelection().value(QStringLiteral("cursor_mode")).toUInt(), uint(ScreenCastPortal::metadata));
}

TEST(ScreenCastCursorModeTest, OneOfferedModeAsTheDesktopDrawsThePointerBest)
{
    struct Case {
        std::uint32_t offered;
        bool shows;
        std::uint32_t chosen;
    };
    using P = ScreenCastPortal;
    // The choice stays within the offered bits. Offer 7 gives metadata whether or not the pointer
    // shows; offer 3 lacks it, so showing picks embedded and not showing picks hidden. With a
    // single mode on offer that mode is taken even against the wish: 2 gives embedded though the
    // pointer should not show, 1 gives hidden though it should.
    for (const Case& c : {Case{7, true, P::metadata}, Case{7, false, P::metadata}, Case{3, true, P::embedded},
                          Case{3, false, P::hidden}, Case{2, false, P::embedded}, Case{1, true, P::hidden}}) {
        SCOPED_TRACE(testing::Message() << c.offered << " " << c.shows);
        EXPECT_EQ(P::cursorModeFor(c.offered, c.shows), c.chosen);
    }
}

} // namespace
