// Hands a view a binding whose every write is undoable. The view builds its content from
// undoBinding(), calls viewAppeared() when it is first shown, and setUndoManager()
// whenever the undo manager of its window changes (possibly to none).
#pragma once

#include "app/shell/Binding.h"
#include "app/shell/UndoHandler.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

#include <memory>
#include <utility>

namespace vantle {

template <typename T>
class UndoProvider {
public:
    explicit UndoProvider(Binding<T> binding) : binding_(std::move(binding)), handler_(UndoHandler<T>::create()) {}

    // Reads the bound value; a write registers the step from the current value to the
    // new one (also when they are equal), then writes the new value.
    Binding<T> undoBinding() const
    {
        return Binding<T>([binding = binding_] { return binding.get(); },
                          [binding = binding_, handler = handler_](T value) {
                              const T old = binding.get();
                              handler->registerUndo(old, value);
                              binding.set(std::move(value));
                          });
    }

    // Until the view has appeared, edits still write the value but register nothing.
    void viewAppeared()
    {
        appeared_ = true;
        handler_->binding = binding_;
        handler_->undoManger = undoManager_;
    }

    void setUndoManager(UndoManager* undoManager)
    {
        if (undoManager_.data() == undoManager) return;
        undoManager_ = undoManager;
        if (appeared_) handler_->undoManger = undoManager;
    }

    UndoHandler<T>& handler() const { return *handler_; }

private:
    Binding<T> binding_;
    std::shared_ptr<UndoHandler<T>> handler_;
    QPointer<UndoManager> undoManager_;
    bool appeared_ = false;
};

} // namespace vantle
