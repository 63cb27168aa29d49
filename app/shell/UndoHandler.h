// Registers undo for edits of one bound value with an undo manager. Each registered step
// keeps its own copies of the old and new values; undoing it writes the old value back
// and registers the redo the same way, so the pair swaps on every undo and redo.
#pragma once

#include "app/shell/Binding.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace vantle {

template <typename T>
class UndoHandler : public std::enable_shared_from_this<UndoHandler<T>> {
public:
    // Held by shared pointer: registered steps refer to the handler weakly, so a step
    // left on the stack after its editor went away does nothing.
    static std::shared_ptr<UndoHandler> create() { return std::shared_ptr<UndoHandler>(new UndoHandler); }

    // What undo and redo write; none at first.
    std::optional<Binding<T>> binding;
    // Where steps are registered; none at first, and none again once it is destroyed.
    QPointer<UndoManager> undoManger;

    // Registers one step that restores `from` over `to`; nothing without an undo manager.
    // No action name is set, so the Edit menu shows plain Undo and Redo.
    void registerUndo(const T& from, const T& to)
    {
        UndoManager* manager = undoManger.data();
        if (!manager) return;
        manager->registerUndo([weak = this->weak_from_this(), from, to] {
            if (auto handler = weak.lock()) handler->applyUndo(to, from);
        });
    }

    // Runs while the undo manager undoes (or redoes), so the registration here becomes
    // the opposite step.
    void applyUndo(const T& current, const T& restore)
    {
        registerUndo(current, restore);
        if (binding) binding->set(restore);
    }

private:
    UndoHandler() = default;
};

} // namespace vantle
