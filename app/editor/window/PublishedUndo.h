// Undoable writes of one published member of a model object, for the editor's menus and
// buttons: the write registers the step back, and running that step registers the redo
// the same way, so undo and redo alternate for as long as the manager keeps them. Steps
// hold the object weakly (a step outliving it does nothing) and outlive the view that
// made them.
#pragma once

#include "platform/core/Published.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

#include <memory>

namespace vantle {

// `after` runs after every write, the undo's and redo's too. No undo manager: a plain write.
template <typename Owner, typename T>
void setPublishedWithUndo(const std::shared_ptr<Owner>& owner, Published<T> Owner::*member, T value,
                          UndoManager* undoManager, void (*after)(const T&) = nullptr)
{
    if (!owner) return;
    T old = ((*owner).*member).get();
    if (undoManager)
        undoManager->registerUndo(
            [weak = std::weak_ptr<Owner>(owner), member, old, manager = QPointer<UndoManager>(undoManager), after] {
                if (auto o = weak.lock()) setPublishedWithUndo(o, member, old, manager.data(), after);
            });
    ((*owner).*member).set(std::move(value));
    if (after) after(((*owner).*member).get());
}

} // namespace vantle
