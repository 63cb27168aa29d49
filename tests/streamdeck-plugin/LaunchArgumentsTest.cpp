/*
 * Checks how the launch line is read, once from outside and once directly. The first test starts
 * the built program with wrong arguments and looks at its exit status and output; the second calls
 * the parser, which returns either the parsed arguments or the message to print.
 */
#include "streamdeck-plugin/LaunchArguments.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// Wrong launches end the real program at once with status 1 and one message.
TEST(LaunchArgumentsTest, AWrongLaunchEndsTheProgramWithItsMessage)
{
    struct Case {
        QStringList arguments;
        const char* message;
    };
    // Four pairs make eight arguments, and the program's own name makes the nine that the messages
    // count. Cutting the list to seven therefore reports 8, and adding one reports 10.
    const QStringList good{QStringLiteral("-port"), QStringLiteral("28196"), QStringLiteral("-pluginUUID"),
                           QStringLiteral("U"), QStringLiteral("-registerEvent"), QStringLiteral("registerPlugin"),
                           QStringLiteral("-info"), QStringLiteral("{}")};
    // Each row spoils one thing in a copy of the good list. 70000 lies above 65535, the highest
    // port number. The last row leaves an empty value in its place, so the count is still nine and
    // the value itself is what gets refused.
    const Case cases[] = {
        {good.mid(0, 7), "Invalid number of parameters 8 instead of 9\n"},
        {good + QStringList{QStringLiteral("extra")}, "Invalid number of parameters 10 instead of 9\n"},
        {QStringList(good).replaceInStrings(QStringLiteral("28196"), QStringLiteral("abc")), "Invalid port number"},
        {QStringList(good).replaceInStrings(QStringLiteral("28196"), QStringLiteral("0")), "Invalid port number"},
        {QStringList(good).replaceInStrings(QStringLiteral("28196"), QStringLiteral("70000")), "Invalid port number"},
        {QStringList(good).replaceInStrings(QStringLiteral("-pluginUUID"), QStringLiteral("-uuid")), "Invalid plugin UUID"},
        {QStringList(good).replaceInStrings(QStringLiteral("registerPlugin"), QString()), "Invalid registerEvent"},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.start(QStringLiteral(VANTLE_STREAMDECK_PLUGIN), c.arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 1) << c.message;
        // Compared in full, to the line end: the two count messages close with a newline and the
        // others do not.
        EXPECT_EQ(process.readAllStandardError().toStdString(), c.message);
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
}

TEST(LaunchArgumentsTest, PairsAreReadByNameAndALaterOneWins)
{
    // The second -port pair takes the place of the UUID pair, which keeps the count at nine and
    // lets parsing get past the count check.
    const char* argv[] = {"plugin", "-info", "{\"devices\":[]}", "-port", "1", "-registerEvent", "registerPlugin",
                          "-port", "28196"};
    // Nine entries with no UUID at all: still the UUID's message, after the port is good.
    const auto missingUUID = LaunchArguments::parse(9, argv);
    ASSERT_TRUE(std::holds_alternative<QString>(missingUUID));
    EXPECT_EQ(std::get<QString>(missingUUID), QStringLiteral("Invalid plugin UUID"));

    // Here the second -port pair replaces -info instead. Port 1 is read first and 28196 after it,
    // and the later one must remain.
    const char* full[] = {"plugin", "-pluginUUID", "U1", "-port", "1", "-registerEvent", "registerPlugin", "-port", "28196"};
    const auto parsed = LaunchArguments::parse(9, full);
    ASSERT_TRUE(std::holds_alternative<LaunchArguments>(parsed));
    EXPECT_EQ(std::get<LaunchArguments>(parsed).port, 28196);
    EXPECT_EQ(std::get<LaunchArguments>(parsed).pluginUUID, QStringLiteral("U1"));
    EXPECT_TRUE(std::get<LaunchArguments>(parsed).info.isEmpty());   // no -info pair was given
}

} // namespace
} // namespace vantle::test
