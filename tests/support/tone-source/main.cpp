// The recording tests' microphone, in a process of its own so that it lives in the test's
// private PipeWire: publishes AudioToneSource's sine as an Audio/Source node until it is
// terminated.
//   vantle_test_tone_source NODE-NAME FREQUENCY-HZ LEVEL
// LEVEL is the sine's peak, 0 to 1.
#include "tests/support/AudioToneSource.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: vantle_test_tone_source NODE-NAME FREQUENCY-HZ LEVEL\n");
        return 2;
    }
    vantle::test::AudioToneSource tone(arguments[1], arguments[2].toDouble(), arguments[3].toFloat());
    QString error;
    if (!tone.start(&error)) {
        std::fprintf(stderr, "tone source: %s\n", qPrintable(error));
        return 1;
    }
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    const int status = app.exec();
    tone.stop();
    return status;
}
