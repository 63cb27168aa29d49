// What a test needs from the machine. A test skips only when a program it needs is not
// installed, and says which Debian package brings it; a program that is installed but
// does not come up is a failure. scripts/test installs every such package first
// (scripts/setup-deps) and sets VANTLE_TEST_PROGRAMS_INSTALLED, under which a skip for a
// missing program fails instead: there it means the setup is broken, and a skip would
// leave the tests it hides unrun without anyone noticing.
#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace vantle::test {

// "missing program: ffprobe (Debian package ffmpeg)" for those of `programs` not on the
// PATH; empty when all are there.
QString missingPrograms(const QStringList& programs);
// The same for what scripts/test starts for the tests: an X server on DISPLAY, a session bus.
QString missingDisplay();
QString missingSessionBus();
// The same for a driver, which is no program but comes in a package all the same.
QString missingDriver(const QString& what, const QString& package);

bool everyTestProgramInstalled();

// Why something a suite starts is not running: a program is not installed (`missing`,
// the tests skip), or it is but did not come up (`failure`, the tests fail).
struct Readiness {
    QString missing;
    QString failure;
    bool ready() const { return missing.isEmpty() && failure.isEmpty(); }
};

} // namespace vantle::test

// In a test body or SetUp(): skips, or under scripts/test fails, when `why` (one of the
// above) is not empty.
#define VANTLE_SKIP_IF_MISSING(why)                                                                          \
    do {                                                                                                     \
        if (const QString vantleMissing = (why); !vantleMissing.isEmpty()) {                                 \
            if (::vantle::test::everyTestProgramInstalled())                                                 \
                GTEST_FAIL() << vantleMissing.toStdString() << "; scripts/setup-deps should have installed it"; \
            GTEST_SKIP() << vantleMissing.toStdString();                                                     \
        }                                                                                                    \
    } while (false)

// Skips for what is missing, fails for what did not come up.
#define VANTLE_REQUIRE_READY(readiness)                                                                      \
    do {                                                                                                     \
        const ::vantle::test::Readiness& vantleReadiness = (readiness);                                      \
        VANTLE_SKIP_IF_MISSING(vantleReadiness.missing);                                                     \
        if (!vantleReadiness.failure.isEmpty()) GTEST_FAIL() << vantleReadiness.failure.toStdString();      \
    } while (false)
