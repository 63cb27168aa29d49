/*
 * Writes each log line to standard output or, when one is installed, to a sink that takes its
 * place, with one mutex guarding both the sink and the output.
 */
#include "platform/core/Log.h"

#include <QMutex>

#include <cstdio>
#include <unistd.h>

namespace vantle {

namespace {
QMutex& logMutex()
{
    static QMutex m;
    return m;
}
std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> s;
    return s;
}
} // namespace

void setLogSink(std::function<void(const QString& line)> s)
{
    QMutexLocker lock(&logMutex());
    sink() = std::move(s);
}

void logLine(const QString& line)
{
    QMutexLocker lock(&logMutex());
    if (sink()) {
        // The sink runs with the mutex held, and a QMutex is not recursive, so a sink must not log
        // or replace itself.
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logColored(LogColor color, const QString& line)
{
    // Tested once, at the first call; later redirection of stdout does not change the choice.
    static const bool terminal = isatty(STDOUT_FILENO) == 1;
    if (!terminal) {
        logLine(line);
        return;
    }
    const char* code = "";
    switch (color) {
    case LogColor::Normal: code = "\033[37m"; break;
    case LogColor::Waiting: code = "\033[34m"; break;
    case LogColor::Ready: code = "\033[32m"; break;
    case LogColor::Failed: code = "\033[31m"; break;
    case LogColor::Ignored: code = "\033[38;5;208m"; break;
    }
    logLine(QString::fromLatin1(code) + line + QStringLiteral("\033[0m"));
}

} // namespace vantle
