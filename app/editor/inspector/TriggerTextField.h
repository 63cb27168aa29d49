// The one-line text field of a trigger editor: it shows a text derived from its trigger
// and hands every edit of the user to the editor. When the trigger changes by other means
// (an undo, another view) the field shows the new text; a change made by its own edit
// leaves the text as the user typed it, so a value the model normalises never jumps
// under the caret. Main thread.
#pragma once

#include <QLineEdit>

#include <functional>

namespace vantle {

class ObservableObject;

class TriggerTextField : public QLineEdit {
    Q_OBJECT
public:
    using Shown = std::function<QString()>;
    using Edited = std::function<void(const QString& text)>;

    // `title` is the placeholder and the accessible name.
    TriggerTextField(const QString& title, ObservableObject& trigger, Shown shown, Edited edited,
                     QWidget* parent = nullptr);

    // Shows the trigger's text again, dropping what the user typed.
    void refresh();
    // Marks the text as one the trigger does not take, saying why in the tooltip; an
    // empty reason clears the mark.
    void setProblem(const QString& reason);
    bool hasProblem() const { return !problem_.isEmpty(); }

private:
    Shown shown_;
    Edited edited_;
    QString problem_;
    bool editing_ = false;
};

} // namespace vantle
