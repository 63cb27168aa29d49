/*
 * Checks which address each kind of link resolves to and how settings change it. The settings go
 * to the process-wide standard defaults, so the fixture clears them after each test. Results are
 * compared as text, with "(none)" for a link that has no URL.
 */
#include "app/shell/Bundle.h"
#include "app/shell/ExternalLink.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

class ExternalLinkTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A key that a test sets has to be listed here, or its value would carry over into later
        // tests. TearDown also runs after a failed assertion.
        for (const char* key : {"web-host-url", "manual-url", "community-url", "video-channel-url", "support-email"})
            Defaults::standard().remove(QString::fromLatin1(key));
    }
    static QString address(ExternalLink::Kind kind)
    {
        const auto url = ExternalLink(kind).url();
        return url ? url->toString(QUrl::FullyEncoded) : QStringLiteral("(none)");
    }
};

TEST_F(ExternalLinkTest, HelpPagesLiveOnTheWebHost)
{
    using K = ExternalLink::Kind;
    EXPECT_EQ(address(K::userGuide), QStringLiteral("https://oskavel.example/vantle-guide"));
    EXPECT_EQ(address(K::discordServer), QStringLiteral("https://oskavel.example/vantle-discord"));
    EXPECT_EQ(address(K::tourVideo), QStringLiteral("https://oskavel.example/vantle-2-tour"));
    EXPECT_EQ(address(K::switchersGuide), QStringLiteral("https://oskavel.example/vantle-for-ecamm-keynote"));
    // Both welcome-window links are the program's own.
    EXPECT_EQ(address(K::templates), QStringLiteral("vantle://templates"));
    EXPECT_EQ(address(K::cameraPreview), QStringLiteral("vantle://templates"));

    struct Case {
        const char* host;
        const char* guide;
    };
    // Trailing slashes of the host are dropped before the page name is joined on, while a path is
    // kept: "products//" becomes "products/vantle-guide".
    const Case cases[] = {
        {"https://help.example.org/", "https://help.example.org/vantle-guide"},
        {"https://example.org/products//", "https://example.org/products/vantle-guide"},
        {"not a host", "(none)"},   // nothing rather than something unintended
    };
    for (const Case& c : cases) {
        Defaults::standard().setValue(QStringLiteral("web-host-url"), c.host);
        EXPECT_EQ(address(K::userGuide), QLatin1String(c.guide)) << c.host;
    }
    // A page configured on its own wins over the host.
    Defaults::standard().setValue(QStringLiteral("community-url"), "https://chat.example.org/invite");
    // The host setting still holds "not a host" from the last case, so a page with its own address
    // does not even need a usable host.
    EXPECT_EQ(address(K::discordServer), QStringLiteral("https://chat.example.org/invite"));
}

TEST_F(ExternalLinkTest, SupportMailIsSubjectedWithTheEncodedApplicationName)
{
    Defaults::standard().setValue(QStringLiteral("support-email"), "help@example.org");
    const QString subject = QString::fromLatin1(QUrl::toPercentEncoding(Bundle::name()));
    EXPECT_EQ(address(ExternalLink::Kind::emailSupport), QStringLiteral("mailto:help@example.org?subject=") + subject);
    // Makes sure the name contains a space at all; without one the comparison above would pass
    // with no encoding done.
    EXPECT_TRUE(subject.contains(QStringLiteral("%20"))) << "the spaces of the name are encoded";
    Defaults::standard().setValue(QStringLiteral("support-email"), "");
    EXPECT_EQ(address(ExternalLink::Kind::emailSupport), QStringLiteral("(none)"));
}

TEST_F(ExternalLinkTest, AMissingPluginFileIsLoggedNotFatal)
{
    LogCapture log;
    // Relies on the plugin file being absent where the tests run. open() must log that and return,
    // and url() reports the same absence as an empty optional.
    ExternalLink(ExternalLink::Kind::streamDeckPlugin).open();
    EXPECT_FALSE(ExternalLink(ExternalLink::Kind::streamDeckPlugin).url().has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Stream Deck plugin is not installed")));
}

} // namespace
} // namespace vantle::test
