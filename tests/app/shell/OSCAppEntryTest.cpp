/*
 * Checks that an entry of name, host and port, parted by colons, splits into its fields and joins
 * back in a normal form.
 */
#include "app/shell/OSCAppEntry.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(OSCAppEntryTest, SplitsAtColonsAndJoinsBack)
{
    struct Case {
        const char* entry;
        OSCAppEntry expected;
        const char* joined;
    };
    // Joining need not return the input: "+9000" loses its sign, a port that is missing, not a
    // number or above 65535 becomes 0, and fields after the third are dropped.
    const Case cases[] = {
        {"App:127.0.0.1:8000", {"App", "127.0.0.1", 8000}, "App:127.0.0.1:8000"},
        {"Live:10.0.0.2:+9000", {"Live", "10.0.0.2", 9000}, "Live:10.0.0.2:9000"},
        {"Live:host", {"Live", "host", 0}, "Live:host:0"},
        {"Live:host:port", {"Live", "host", 0}, "Live:host:0"},
        {"Live:host:70000", {"Live", "host", 0}, "Live:host:0"},
        {"a:b:1:extra", {"a", "b", 1}, "a:b:1"},
        {"", {"", "", 0}, "::0"},
    };
    for (const Case& c : cases) {
        const OSCAppEntry entry = OSCAppEntry::split(QString::fromUtf8(c.entry));
        EXPECT_EQ(entry, c.expected) << c.entry;
        EXPECT_EQ(entry.joined(), QString::fromUtf8(c.joined)) << c.entry;
    }
}

} // namespace
} // namespace vantle
