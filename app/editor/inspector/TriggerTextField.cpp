/*
 * Carries text both ways between the field and the trigger through two callbacks. User edits go
 * out by textEdited, which setText does not emit, so a refresh never comes back as an edit.
 */
#include "app/editor/inspector/TriggerTextField.h"

#include "platform/core/ObservableObject.h"

#include <utility>

namespace vantle {

TriggerTextField::TriggerTextField(const QString& title, ObservableObject& trigger, Shown shown, Edited edited,
                                   QWidget* parent)
    : QLineEdit(parent), shown_(std::move(shown)), edited_(std::move(edited))
{
    setPlaceholderText(title);
    setAccessibleName(title);
    setText(shown_());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Set around the callback so that a change signal it raises synchronously does not replace
        // the text being typed.
        editing_ = true;
        edited_(text);
        editing_ = false;
    });
    connect(&trigger, &ObservableObject::changed, this, [this] {
        if (!editing_) refresh();
    });
}

void TriggerTextField::refresh()
{
    const QString text = shown_();
    // Setting equal text would still move the caret to the end and clear the field's own undo
    // history.
    if (text != this->text()) setText(text);
}

void TriggerTextField::setProblem(const QString& reason)
{
    if (problem_ == reason) return;
    problem_ = reason;
    setToolTip(reason);
    // A red frame, the platform's usual mark for a field whose text is not taken.
    setStyleSheet(reason.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 1px solid #d0352b; }"));
}

} // namespace vantle
