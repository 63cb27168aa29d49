// One undo step for a whole editing gesture: the first write of a session registers the
// step that restores the value the session started from, the later ones only write, so
// typing a word into a field undoes as one step rather than letter by letter. end()
// closes the session (the field lost the focus or the user pressed Return); the next
// write opens a new one. Without an undo manager the writes still happen. Main thread.
#pragma once

#include "app/shell/UndoableWrite.h"

#include <QPointer>

#include <utility>

namespace vantle {

template <typename T>
class UndoableEditSession {
public:
    UndoableEditSession(UndoManager* undoManager, Binding<T> binding)
        : undoManager_(undoManager), binding_(std::move(binding))
    {
    }

    void write(T value)
    {
        if (open_) {
            binding_.set(std::move(value));
            return;
        }
        open_ = true;
        UndoableWrite::write(undoManager_.data(), binding_, std::move(value));
    }
    void end() { open_ = false; }
    bool isOpen() const { return open_; }

private:
    QPointer<UndoManager> undoManager_;
    Binding<T> binding_;
    bool open_ = false;
};

} // namespace vantle
