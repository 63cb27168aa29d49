// Where the shell's program windows take the program picture from. Program output sets
// it at start-up; until then, and after it is cleared, windows show black. Main thread.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>

namespace vantle {

struct ProgramPictureFeed {
    // The newest program picture and a count that changes with every new one.
    struct Picture {
        std::uint64_t serial = 0;
        QImage image;   // null: no frame yet
    };

    std::function<Picture()> newest;
    // Told true when a window starts showing the picture and false when it stops.
    std::function<void(bool watching)> watch;

    static const ProgramPictureFeed& current();
    static void set(ProgramPictureFeed feed);
};

} // namespace vantle
