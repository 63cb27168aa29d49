// Reelkeep: the recording service. Started by the session bus on the application's first
// call; records the virtual camera and the virtual microphone into movie files.
#include "platform/core/Log.h"
#include "recording-service/ServiceDelegate.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>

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

    vantle::ServiceDelegate delegate(codec);
    QString error;
    if (!delegate.prepareFolder(&error) || !delegate.listen(&error)) {
        vantle::logLine(error);
        return 1;
    }
    return app.exec();
}
