// The thumbnailer program's work: "-s SIZE INPUT OUTPUT" as the desktop's thumbnail
// service passes it (the .thumbnailer entry's "-s %s %i %o"), the picture drawn by
// ThumbnailProvider and written as a PNG. The PNG appears at OUTPUT whole or not at all:
// it is written beside it under another name and renamed into place. Main thread.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantle {

class ThumbnailCommand {
public:
    struct Arguments {
        int size = 0;
        QString input;
        QString output;
    };
    static constexpr int largestSize = 4096;

    // `arguments` without the program name. None for anything but "-s SIZE INPUT OUTPUT"
    // with SIZE from 1 to largestSize; INPUT may also be a file:// URI.
    static std::optional<Arguments> parse(const QStringList& arguments);
    // The exit status: 0 once the PNG is in place; 1 for a document without a picture or
    // an output that cannot be written (a line on standard error says which), 2 for
    // arguments that do not parse. On failure OUTPUT stays as it was (no file, when there was none).
    static int run(const QStringList& arguments);
};

} // namespace vantle
