// The readers of /proc texts: what each takes from well-formed files of this kernel, and
// that broken or hostile text gives nothing rather than a wrong figure.
#include "metrics/ProcText.h"

#include <gtest/gtest.h>

#include <string>

namespace vantle {
namespace {

// Hands literal texts to the ProcText functions and compares what they return with worked-out
// figures, so no result depends on the machine the tests run on. Where a text is broken, the
// expected result is an empty optional, not a zero, which would pass for a real figure. The stat
// lines built here put their two times in fields 14 and 15 and the start time in field 22; the
// start defaults to 500, which the task test expects of each line that parses. The last test needs
// no text and checks the subtraction of two counter records.
std::string statLine(const std::string& name, const std::string& utime, const std::string& stime,
                     const std::string& start = "500")
{
    // pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt
    // utime stime cutime cstime priority nice threads itrealvalue starttime vsize ...
    return "4242 (" + name + ") R 1 1 1 0 -1 4194560 10 0 0 0 " + utime + " " + stime + " 0 0 20 0 3 0 " +
           start + " 1000 200 18446744073709551615\n";
}

// The name may itself hold blanks and parentheses, so only the last ')' marks where the fields
// begin. Counting from the first one in "a) R 1 (b) 9 9" would land on the flags value 4194560 as
// the user time instead of 7.
TEST(ProcTextTest, TaskTimesCountFieldsFromTheLastParenthesisOfTheName)
{
    struct Case {
        std::string name;
        std::string text;
        // Both are set or both empty; the loop looks at the user time alone to decide whether the
        // text should parse.
        std::optional<std::uint64_t> user, system;
    } cases[] = {
        {"plain", statLine("vantle-kestrune", "120", "30"), 120, 30},
        {"blanks and parentheses in the name", statLine("a) R 1 (b) 9 9", "7", "8"), 7, 8},
        {"empty name", statLine("", "1", "2"), 1, 2},
        {"no closing parenthesis", "4242 (name R 1 1 1 0 -1 4194560 10 0 0 0 1 2 0 0 20 0 3 0 5 1", {}, {}},
        {"too few fields", "4242 (x) R 1 1 1 0 -1 4194560 10 0 0 0 1 2\n", {}, {}},
        {"a negative time", statLine("x", "-5", "2"), {}, {}},
        {"a time beyond 64 bits", statLine("x", "99999999999999999999999", "2"), {}, {}},
        {"empty text", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto times = ProcText::taskTimes(c.text);
        ASSERT_EQ(times.has_value(), c.user.has_value());
        if (!times) continue;
        EXPECT_EQ(times->userTicks, *c.user);
        EXPECT_EQ(times->systemTicks, *c.system);
        // The start time is required too: the "too few fields" text does hold a user time of 1 and
        // a system time of 2, but ends before field 22 and gives nothing.
        EXPECT_EQ(times->startTicks, 500u);
        EXPECT_EQ(times->state, 'R');
    }
}

TEST(ProcTextTest, HostLoadComesFromTheAggregateLineInTheMachinesOrder)
{
    // The columns are user, nice, system, idle. The "cpu0" line of a single processor must not be
    // used, and further columns such as the 520 here are not among the four figures checked.
    const auto load = ProcText::hostCPULoad("cpu  4705 150 1120 16250 520 0 30 0 0 0\ncpu0 1 2 3 4 5 6 7\n");
    ASSERT_TRUE(load);
    EXPECT_EQ(load->cpu_ticks[HostCPULoadInfo::User], 4705u);
    EXPECT_EQ(load->cpu_ticks[HostCPULoadInfo::Nice], 150u);
    EXPECT_EQ(load->cpu_ticks[HostCPULoadInfo::System], 1120u);
    EXPECT_EQ(load->cpu_ticks[HostCPULoadInfo::Idle], 16250u);
    // Counters are kept to 32 bits, as the load record holds them.
    const auto wide = ProcText::hostCPULoad("cpu 4294967297 0 0 0\n");
    ASSERT_TRUE(wide);
    // 4294967297 is 2^32 + 1, so 1 is left after the cut to 32 bits; a large counter wraps and
    // does not make the reading fail.
    EXPECT_EQ(wide->cpu_ticks[HostCPULoadInfo::User], 1u);

    // Four numbers after the exact word "cpu" are the least that counts: a lone "cpu0" line, a
    // third value that is no number, or only three values gives nothing.
    for (const char* broken : {"", "cpu0 1 2 3 4\n", "cpu 1 2 x 4\n", "cpu 1 2 3\n", "intr 1 2 3 4 5\n"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(ProcText::hostCPULoad(broken));
    }
}

// The values are in kB and the result in bytes: 2048 resident plus 1024 swapped gives 3072 * 1024.
// A missing swap line counts as zero, but without the resident line there is no result. The
// largest 64-bit number still parses as kB and is refused because multiplying it by 1024
// overflows.
TEST(ProcTextTest, FootprintIsResidentPlusSwappedFromEitherFile)
{
    struct Case {
        const char* name;
        const char* text;
        std::optional<std::uint64_t> bytes;
    } cases[] = {
        {"smaps_rollup", "55d0-7ffd ---p 00000000 00:00 0 [rollup]\nRss:  2048 kB\nPss:  1500 kB\nSwap:  1024 kB\n",
         3072u * 1024},
        {"status", "Name:\tvantle\nVmPeak:\t 9999 kB\nVmRSS:\t  4096 kB\nVmSwap:\t 0 kB\n", 4096u * 1024},
        {"no swap line", "Rss: 10 kB\n", 10u * 1024},
        {"no resident line", "Pss: 10 kB\nSwap: 5 kB\n", {}},
        {"a value that is no number", "Rss: lots kB\n", {}},
        {"a value that overflows in bytes", "Rss: 18446744073709551615 kB\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProcText::memoryFootprint(c.text), c.bytes);
    }
}

TEST(ProcTextTest, NetworkCountersAreSummedByKindOfInterface)
{
    const std::string netDev =
        "Inter-|   Receive                                                |  Transmit\n"
        " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier compressed\n"
        "    lo: 9000000     100    0    0    0     0          0         0  9000000     100    0    0    0     0       0          0\n"
        "enp3s0: 1000       10    0    0    0     0          0         0   200        2    0    0    0     0       0          0\n"
        "  eth0: 30         1    0    0    0     0          0         0     4        1    0    0    0     0       0          0\n"
        "wlp2s0: 500        5    0    0    0     0          0         0    60        1    0    0    0     0       0          0\n"
        "wwan0: 7000        7    0    0    0     0          0         0   800        8    0    0    0     0       0          0\n"
        "pdp_ip0: 1         1    0    0    0     0          0         0     2        1    0    0    0     0       0          0\n"
        "docker0: 123456    1    0    0    0     0          0         0 654321       1    0    0    0     0       0          0\n"
        "enbroken: 1 2 3\n"
        "en garbage: 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0\n";
    const auto sums = ProcText::networkCounters(netDev);
    ASSERT_TRUE(sums);
    // Wired and wireless LAN share the first pair: 1000 + 30 + 500 received and 200 + 4 + 60 sent.
    // The wwan and pdp_ip interfaces make up the second: 7000 + 1 and 800 + 2. Loopback and
    // docker0 are left out, and the two malformed "en" lines are skipped without spoiling the
    // rest; either would have raised 1530 by one.
    EXPECT_EQ(*sums, (DataUsageInfo{1530, 264, 7001, 802}));

    // Headers without any interface line give no result, which a caller can tell apart from
    // counters that stand at zero.
    EXPECT_EQ(ProcText::networkCounters("Inter-| Receive\n face |bytes\n"), std::nullopt);
    EXPECT_EQ(ProcText::networkCounters(""), std::nullopt);
}

TEST(ProcTextTest, UptimeIsTheFirstNumber)
{
    EXPECT_EQ(ProcText::uptime("12345.67 98765.43\n"), 12345.67);
    // Text that converts to a floating-point value is not enough: "nan" and a negative number are
    // refused as well.
    for (const char* broken : {"", "x 1", "-3 1", "nan 1"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(ProcText::uptime(broken));
    }
}

TEST(ProcTextTest, ADeltaOfCountersThatWentDownWrapsModulo64Bits)
{
    const DataUsageInfo before{100, 50, 0, 7};
    const DataUsageInfo after{40, 60, 0, 7};
    const DataUsageInfo delta = after - before;
    EXPECT_EQ(delta.wifiReceived, UINT64_MAX - 59);   // 2^64 - 60
    EXPECT_EQ(delta.wifiSent, 10u);
    EXPECT_EQ(delta.wirelessWanDataSent, 0u);
}

} // namespace
} // namespace vantle
