/*
 * Turns each unmet need into a text of one form, which the skip macro prints; an empty string
 * means the need is met. Programs are looked up as executables, while the display and the session
 * bus are judged only by whether their environment variables hold a value, so neither is
 * contacted. The package named for a program comes from a fixed table, which has to list each
 * program a test asks for.
 */
#include "tests/support/Prerequisites.h"

#include <QHash>
#include <QStandardPaths>

namespace vantle::test {
namespace {

// The Debian package of each program tests start; scripts/setup-deps installs them all.
const QHash<QString, QString>& packages()
{
    // The portal programs are keyed by absolute path: findExecutable checks such a path itself
    // instead of searching the PATH.
    static const QHash<QString, QString> table{
        {QStringLiteral("pipewire"), QStringLiteral("pipewire-bin")},
        {QStringLiteral("pw-cli"), QStringLiteral("pipewire-bin")},
        {QStringLiteral("wireplumber"), QStringLiteral("wireplumber")},
        {QStringLiteral("gst-launch-1.0"), QStringLiteral("gstreamer1.0-tools")},
        {QStringLiteral("gst-inspect-1.0"), QStringLiteral("gstreamer1.0-tools")},
        {QStringLiteral("dbus-daemon"), QStringLiteral("dbus-daemon")},
        {QStringLiteral("ffprobe"), QStringLiteral("ffmpeg")},
        {QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg")},
        {QStringLiteral("heif-enc"), QStringLiteral("libheif-examples")},
        {QStringLiteral("oscdump"), QStringLiteral("liblo-tools")},
        {QStringLiteral("oscsend"), QStringLiteral("liblo-tools")},
        {QStringLiteral("node"), QStringLiteral("nodejs")},
        {QStringLiteral("swaymsg"), QStringLiteral("sway")},
        {QStringLiteral("grim"), QStringLiteral("grim")},
        {QStringLiteral("wtype"), QStringLiteral("wtype")},
        {QStringLiteral("appstreamcli"), QStringLiteral("appstream")},
        {QStringLiteral("desktop-file-validate"), QStringLiteral("desktop-file-utils")},
        {QStringLiteral("/usr/libexec/xdg-desktop-portal"), QStringLiteral("xdg-desktop-portal")},
        {QStringLiteral("/usr/libexec/xdg-desktop-portal-wlr"), QStringLiteral("xdg-desktop-portal-wlr")},
    };
    return table;
}

QString marker(const QString& what, const QString& package)
{
    return QStringLiteral("missing program: %1 (Debian package %2)").arg(what, package);
}

} // namespace

QString missingPrograms(const QStringList& programs)
{
    QStringList missing;
    for (const QString& program : programs) {
        if (!QStandardPaths::findExecutable(program).isEmpty()) continue;
        const QString package = packages().value(program);
        // Reached only for a program that is not installed, so a name left out of the table goes
        // unnoticed on a machine that has it.
        Q_ASSERT_X(!package.isEmpty(), "missingPrograms", "a program with no package in the table");
        missing << marker(program, package);
    }
    // With grim and wtype absent this gives "missing program: grim (Debian package grim); missing
    // program: wtype (Debian package wtype)".
    return missing.join(QStringLiteral("; "));
}

QString missingDisplay()
{
    // A variable that is set but empty counts as no display.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) return {};
    return marker(QStringLiteral("an X server on DISPLAY; scripts/test starts Xvfb"), QStringLiteral("xvfb"));
}

QString missingSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return {};
    return marker(QStringLiteral("a D-Bus session bus; scripts/test runs the tests under dbus-run-session"),
                  QStringLiteral("dbus-daemon"));
}

QString missingDriver(const QString& what, const QString& package) { return marker(what, package); }

// Any non-empty value counts as yes, "0" included.
bool everyTestProgramInstalled() { return !qEnvironmentVariableIsEmpty("VANTLE_TEST_PROGRAMS_INSTALLED"); }

} // namespace vantle::test
