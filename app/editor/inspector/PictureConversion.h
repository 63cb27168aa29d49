// Makes a picture fit for a slide: one within 1920 x 1080 pixels is kept as it is; a larger
// one is redrawn at a height of 1080 (keeping its aspect ratio, so a wide, low picture is
// enlarged) and encoded as PNG. A HEIF/HEIC picture is always encoded as PNG (fitted the
// same way), since nothing else in the program reads HEIF. Pixel sizes, after the file's own
// orientation is applied. Runs on any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantle {

class PictureConversion {
public:
    static constexpr int maxWidth = 1920;
    static constexpr int maxHeight = 1080;
    static constexpr int targetHeight = 1080;
    // The widest picture a conversion makes; wider ones fail instead of exhausting memory.
    static constexpr int maxConvertedWidth = 8192;

    enum class Status { unchanged, converted, unreadable, tooLarge, failed };

    struct Result {
        Status status = Status::failed;
        QByteArray png;        // the PNG data after a conversion
        int width = 0;         // the size of the picture stored
        int height = 0;
    };

    static Result convert(const QByteArray& bytes);
};

} // namespace vantle
