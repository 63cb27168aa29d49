// The row editor of a keystroke trigger: the keyboard symbol, the "App" picker of the
// running applications and the field that captures the keystroke. The picker offers the
// ordinary applications in the desktop's order and, while the stored application is not
// running at all, one more entry with a warning sign and its stored identifier, so the
// choice stays selected. The entries are read anew each time the picker opens and
// whenever the trigger changes. Each choice and each captured keystroke is one undo step.
// Under the row, where the desktop's keystroke sender has something to say (keys cannot be
// sent, or they go to the focused window rather than the chosen application, as on
// Wayland), one line says it, following the sender as that changes; the editor asks the
// sender to get ready, so that a desktop that asks the user first asks now. Main thread.
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

#include "platform/core/UndoManager.h"

namespace vantle {

class KeystrokeTextField;
class KeystrokeTrigger;
class SymbolImage;

class KeystrokeTriggerEditor : public QWidget {
    Q_OBJECT
public:
    KeystrokeTriggerEditor(std::shared_ptr<KeystrokeTrigger> trigger, UndoManager* undoManager,
                           QWidget* parent = nullptr);

    // Rebuilds the picker's entries from the running applications.
    void refreshApplications();

    const std::shared_ptr<KeystrokeTrigger>& trigger() const { return trigger_; }
    QComboBox* applicationPicker() const { return picker_; }
    KeystrokeTextField* keystrokeField() const { return keystroke_; }
    // The picker entry that warns of an application that is not running; -1 when none.
    int warningEntry() const { return warningEntry_; }
    // The line about delivery on this desktop; hidden when there is nothing to say.
    QLabel* deliveryNotice() const { return notice_; }

private:
    std::shared_ptr<KeystrokeTrigger> trigger_;
    QPointer<UndoManager> undoManager_;
    SymbolImage* symbol_;
    QComboBox* picker_;
    KeystrokeTextField* keystroke_;
    QLabel* notice_;
    int warningEntry_ = -1;

    void refreshNotice();
};

} // namespace vantle
