// The logging role of every connection object of the companion and Stream Deck links:
// one line on standard output, the colour's square, a space and the text, written in one
// piece so lines from several threads never interleave. Callable from any thread.
#pragma once

#include "app/link/SystemColor.h"

#include <QString>

namespace vantle {

class ConnectionLogger {
public:
    virtual ~ConnectionLogger() = default;

    virtual void log(const QString& text, SystemColor color) const;

    // The line as written, without its line feed.
    static QString line(const QString& text, SystemColor color);
};

} // namespace vantle
