// What the trigger editors make of typed texts: URL field texts that are URLs and ones
// that are not, and the names the OSC menu shows for "osc-apps" entries.
#include "app/editor/inspector/TriggerFieldText.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(TriggerFieldTextTest, AURLFieldTextIsAURLOrNothing)
{
    const struct {
        const char* text;
        const char* url;   // null: no URL
    } cases[] = {
        {"https://example.org/a?b=1", "https://example.org/a?b=1"},
        {"HTTPS://Example.ORG", "https://example.org"},
        {"vantle://card/1", "vantle://card/1"},
        {"draftoracamera://ipad-video/none", "draftoracamera://ipad-video/none"},
        {"relative/path", "relative/path"},
        {"", nullptr},
        {"https://exa mple.org", nullptr},
        {"http://[::1", nullptr},
        {"https://example.org/%zz", nullptr},
    };
    for (const auto& c : cases) {
        const auto url = TriggerFieldText::url(QString::fromUtf8(c.text));
        if (c.url)
            EXPECT_EQ(url, std::optional<QUrl>(QUrl(QString::fromUtf8(c.url)))) << c.text;
        else
            EXPECT_EQ(url, std::nullopt) << c.text;
    }
}

TEST(TriggerFieldTextTest, TheApplicationNameIsTheFirstNonEmptyPieceOfTheEntry)
{
    const struct {
        const char* entry;
        const char* name;
    } cases[] = {
        {"App:127.0.0.1:8000", "App"}, {"Lights", "Lights"}, {":127.0.0.1:8000", "127.0.0.1"},
        {":", ""},                     {"", ""},             {"::Desk::9", "Desk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TriggerFieldText::oscApplicationName(QString::fromUtf8(c.entry)), QString::fromUtf8(c.name))
            << c.entry;
}

} // namespace
} // namespace vantle
