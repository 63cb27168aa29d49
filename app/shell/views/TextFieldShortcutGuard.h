// Keeps typing in text fields safe from window shortcuts that use a plain key (the
// Present menu's "A", the View menu's Shift-C): while a widget that takes text input has
// focus, such a key goes to the widget as text and the shortcut does not fire. Shortcuts
// with Ctrl, Alt or Meta are untouched.
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace vantle {

class TextFieldShortcutGuard : public QObject {
    Q_OBJECT
public:
    // Installs the guard on the application once; later calls do nothing.
    static void install();

    // Whether `widget` takes typed text now: an editable line, text or spin field, or
    // any widget that accepts input-method text and is not read-only.
    static bool isTextInput(const QWidget* widget);
    // Whether the key would be text in a field: printable, with no modifier beyond Shift.
    static bool isTypingKey(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace vantle
