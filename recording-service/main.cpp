// Reelkeep: the recording service. Started by the session bus on the application's first
// call; records the virtual camera and the virtual microphone into movie files. Ends by
// itself when idle a while and when the bus goes (see ServiceLifetime).
#include "platform/core/Log.h"
#include "recording-service/ServiceDelegate.h"
#include "recording-service/ServiceLifetime.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {

int stopSignalPipe[2] = {-1, -1};

void askToStop(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(stopSignalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Reelkeep"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.process(app);

    // Movies are HEVC; an FFmpeg built without any HEVC encoder still records, in H.264.
    auto codec = vantle::MovieWriter::VideoCodec::hevc;
    if (!vantle::MovieWriter::canEncode(codec)) {
        codec = vantle::MovieWriter::VideoCodec::h264;
        vantle::logLine(QStringLiteral("No HEVC encoder: recording H.264"));
    }

    // A caller closing its end of a pipe must not take the service down mid-recording.
    std::signal(SIGPIPE, SIG_IGN);

    // The session ends the service with SIGTERM (at logout, or when the bus goes): leave
    // the event loop so the delegate's sessions finish their movies, which a killed
    // process would leave without their last fragment and their index. The handler only
    // writes to a socket; the loop does the rest.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, stopSignalPipe) == 0) {
        auto* stopNotifier = new QSocketNotifier(stopSignalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(stopNotifier, &QSocketNotifier::activated, &app, [] {
            vantle::logLine(QStringLiteral("Told to stop: finishing the recordings"));
            QCoreApplication::quit();
        });
        struct sigaction action {};
        action.sa_handler = askToStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }

    vantle::ServiceDelegate delegate(codec);
    QString error;
    if (!delegate.prepareFolder(&error) || !delegate.listen(&error)) {
        vantle::logLine(error);
        return 1;
    }
    // Ends the service when it has been idle a while, and when its bus goes.
    vantle::ServiceLifetime lifetime(delegate, vantle::ServiceLifetime::idleSeconds() * 1000);
    // Once the loop ends the delegate goes, and its sessions with it, each finishing its movie.
    return app.exec();
}
