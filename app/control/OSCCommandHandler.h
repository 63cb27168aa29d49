// What the OSC command server does with each message it receives. The address is
// compared as exact text and only the first argument is read:
//   "/Velocity1" int32 v     the note-on flag becomes v > 0
//   "/Note1"     int32 n     while the flag is on: show card n (1-based)
//   "/start"     float32 f   f > 0.5: start the presentation afresh
//   "/next"      float32 f   f > 0.5: the next card
// Anything else, a missing argument or one of another type, is ignored without a word.
// The commands are the presentation's; the handler only decides which one to run. They
// are called while the server reads its socket, so they queue their work for a later turn
// of the main thread and never restart or destroy the server themselves. Main thread.
#pragma once

#include "app/control/OSCMessage.h"

#include <functional>

namespace vantle {

class OSCCommandHandler {
public:
    struct Commands {
        std::function<void()> start;
        std::function<void()> next;
        std::function<void(int)> showCard;   // 1-based, as the sender gave it
    };

    explicit OSCCommandHandler(Commands commands);

    void handle(const OSCMessage& message);

    // Set by "/Velocity1", read by "/Note1"; "/Note1" never clears it.
    bool lastMessageWasNoteOn() const { return lastMessageWasNoteOn_; }

private:
    Commands commands_;
    bool lastMessageWasNoteOn_ = false;
};

} // namespace vantle
