#include "app/shell/views/ToggleWithUndo.h"

#include <QPointer>
#include <QSignalBlocker>

namespace vantle {

ToggleWithUndo::ToggleWithUndo(Binding<bool> isOn, const QString& label, QWidget* parent)
    : QCheckBox(label, parent),
      isOn_(isOn),
      // Undo and redo write through this binding, so the box shows what they restore.
      provider_(Binding<bool>([isOn] { return isOn.get(); },
                              [isOn, box = QPointer<ToggleWithUndo>(this)](bool on) {
                                  isOn.set(on);
                                  if (box) box->showValue(on);
                              }))
{
    showValue(isOn_.get());
    connect(this, &QCheckBox::toggled, this, [edit = provider_.undoBinding()](bool on) { edit.set(on); });
}

void ToggleWithUndo::setUndoManager(UndoManager* undoManager) { provider_.setUndoManager(undoManager); }

void ToggleWithUndo::refresh() { showValue(isOn_.get()); }

void ToggleWithUndo::showEvent(QShowEvent* event)
{
    QCheckBox::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    provider_.viewAppeared();
}

void ToggleWithUndo::showValue(bool on)
{
    // Showing a value is no edit: it must not register a step of its own.
    const QSignalBlocker blocker(this);
    setChecked(on);
}

} // namespace vantle
