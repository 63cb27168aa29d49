// Writes a value through a binding as one undoable step on a window's undo manager. The
// step holds the binding itself (and through it the model object), not the view that made
// the write: the lozenge that removed an image line is gone by the time the user undoes,
// and the undo must still bring the line (and so the lozenge) back. Undoing registers the
// redo the same way. Main thread.
#pragma once

#include "app/shell/Binding.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

#include <utility>

namespace vantle {

class UndoableWrite {
public:
    template <typename T>
    static void write(UndoManager* undoManager, const Binding<T>& binding, T value)
    {
        registerRestore(undoManager, binding, binding.get());
        binding.set(std::move(value));
    }

private:
    template <typename T>
    static void registerRestore(UndoManager* undoManager, const Binding<T>& binding, T restore)
    {
        if (!undoManager) return;
        undoManager->registerUndo([manager = QPointer<UndoManager>(undoManager), binding, restore] {
            registerRestore(manager.data(), binding, binding.get());
            binding.set(restore);
        });
    }
};

} // namespace vantle
