// A checkbox bound to a flag whose every toggle can be undone and redone with the
// window's undo manager.
#pragma once

#include "app/shell/Binding.h"
#include "app/shell/UndoProvider.h"

#include <QCheckBox>

namespace vantle {

class UndoManager;

class ToggleWithUndo : public QCheckBox {
    Q_OBJECT
public:
    ToggleWithUndo(Binding<bool> isOn, const QString& label, QWidget* parent = nullptr);

    // The undo manager of the window showing the toggle (none: toggles are not undoable).
    void setUndoManager(UndoManager* undoManager);
    // Shows the bound value again after it was changed elsewhere.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showValue(bool on);

    Binding<bool> isOn_;
    UndoProvider<bool> provider_;
    bool appeared_ = false;
};

} // namespace vantle
