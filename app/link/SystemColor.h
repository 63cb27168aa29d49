// The colours connection log lines are tagged with, and the square each puts in front
// of its line: green for success, red for failure, orange for waiting, blue for
// progress; anything else puts none.
#pragma once

#include <QString>

namespace vantle {

enum class SystemColor { systemGreen, green, systemRed, red, systemOrange, orange, systemBlue, blue, white, black, other };

// One character (4 bytes of UTF-8), or empty.
QString emoji(SystemColor color);

} // namespace vantle
