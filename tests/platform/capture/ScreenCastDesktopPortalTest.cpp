// The desktop's own ScreenCast portal (xdg-desktop-portal with the wlroots backend, on the
// headless sway scripts/wayland-session starts), asked as the program asks it. The stream
// itself is tested against the stand-in portal: without a GPU this backend offers no
// buffer format it accepts and ends Start with "other" (2), which must reach the user as
// a failure with its reason, never as a cancel.
#include "platform/capture/ScreenCastPortal.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaylandDesktop.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(ScreenCastDesktopPortalTest, TheDesktopsPortalOffersItsMonitorsAndAStartItEndsIsAFailureWithItsReason)
{
    VANTLE_SKIP_IF_MISSING(WaylandDesktop::missing());
    VANTLE_SKIP_IF_MISSING(missingPrograms({QStringLiteral("/usr/libexec/xdg-desktop-portal"),
                                            QStringLiteral("/usr/libexec/xdg-desktop-portal-wlr")}));

    std::optional<ScreenCastPortal::Offer> offer;
    ScreenCastPortal::readOffer([&](ScreenCastPortal::Offer answer) { offer = std::move(answer); });
    ASSERT_TRUE(spinUntil([&] { return offer.has_value(); }, 120000)) << "the portal never answered";
    ASSERT_TRUE(offer->reachable) << offer->error.toStdString();
    EXPECT_GE(offer->version, 4u) << "restore tokens need version 4";
    EXPECT_TRUE(offer->sourceTypes & ScreenCastPortal::monitor);
    EXPECT_NE(ScreenCastPortal::cursorModeFor(offer->cursorModes, true), 0u);

    std::optional<ScreenCastPortal::Outcome> outcome;
    ScreenCastPortal::open({ScreenCastPortal::monitor | ScreenCastPortal::window, true, std::nullopt},
                           [&](ScreenCastPortal::Outcome answer) { outcome = std::move(answer); });
    ASSERT_TRUE(spinUntil([&] { return outcome.has_value(); }, 120000)) << "the portal never ended the request";
    EXPECT_NE(outcome->status, ScreenCastPortal::Outcome::Status::cancelled) << outcome->reason.toStdString();
    if (outcome->status == ScreenCastPortal::Outcome::Status::failed) {
        EXPECT_FALSE(outcome->reason.isEmpty());
        EXPECT_EQ(outcome->session, nullptr);
    } else {
        EXPECT_NE(outcome->session, nullptr);   // a desktop with a GPU shares its screen
    }
}

} // namespace
} // namespace vantle::test
