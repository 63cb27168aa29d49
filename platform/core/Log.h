// Log lines go to standard output, one per call, flushed at once so they interleave
// sensibly with other processes' output.
#pragma once

#include <QString>

#include <functional>

namespace vantle {

void logLine(const QString& line);

// Connection objects colour their lines by state; plain text when stdout is no terminal.
enum class LogColor { Normal, Waiting, Ready, Failed, Ignored };
void logColored(LogColor color, const QString& line);

// Tests capture log lines by installing a sink (nullptr restores stdout).
void setLogSink(std::function<void(const QString& line)> sink);

} // namespace vantle
