/*
 * Checks how command-line arguments are sorted into document paths, vantle URLs and the services
 * switch, and that an unknown option yields no options but an error text naming it.
 */
#include "app/shell/LaunchOptions.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

TEST(LaunchOptionsTest, ArgumentsBecomeAbsoluteDocumentPathsAndVantleURLs)
{
    QString error;
    // Starts as true, so the check for false shows that parse() wrote to it.
    bool exitNow = true;
    const auto options = LaunchOptions::parse(
        {QStringLiteral("Talk.vantle"), QStringLiteral("vantle://card/6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"),
         QStringLiteral("--no-services"), QStringLiteral("file:///srv/Shared%20Talk.vantle"), QStringLiteral("/abs/Notes.tarquelle"),
         QStringLiteral("VANTLE://next")},
        &error, &exitNow);
    ASSERT_TRUE(options.has_value()) << error.toStdString();
    EXPECT_FALSE(exitNow);
    EXPECT_FALSE(options->servicesEnabled);
    // A relative path is resolved against the working directory, and a file URL becomes a plain
    // path with %20 decoded to a blank.
    EXPECT_EQ(options->documentPaths, (QStringList{QDir::current().absoluteFilePath(QStringLiteral("Talk.vantle")),
                                                   QStringLiteral("/srv/Shared Talk.vantle"),
                                                   QStringLiteral("/abs/Notes.tarquelle")}));
    ASSERT_EQ(options->urls.size(), 2);
    // QUrl takes "card" as the host, which leaves the identifier as the path, with its slash.
    EXPECT_EQ(options->urls[0].path(), QStringLiteral("/6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));

    const auto plain = LaunchOptions::parse({}, &error, &exitNow);
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->servicesEnabled);
}

TEST(LaunchOptionsTest, UnknownOptionsAreRefused)
{
    QString error;
    bool exitNow = true;
    EXPECT_FALSE(LaunchOptions::parse({QStringLiteral("--preview")}, &error, &exitNow).has_value());
    EXPECT_FALSE(exitNow);
    EXPECT_TRUE(error.contains(QStringLiteral("preview")));
}

} // namespace
} // namespace vantle::test
