// The log of a condition that persists: a line when it sets in or changes, none while it
// lasts. Code that finds the same condition again and again (no sound device, no camera)
// notes it on every try; only a new text reaches the log. Clearing it (the condition is
// over) lets the next occurrence be logged again. Any thread may call it.
#pragma once

#include <QString>

namespace vantle {

class StateLog {
public:
    // Logs `line` unless it is what was last logged for `subject` and not cleared since.
    static void note(const QString& subject, const QString& line);
    // The condition of `subject` is over; nothing is logged.
    static void clear(const QString& subject);
    // Tests: forgets every subject.
    static void resetForTesting();
};

} // namespace vantle
