/*
 * Filters events for the whole application so that a printable key typed into a text field is
 * claimed before shortcuts see it. Qt announces a possible shortcut key with a ShortcutOverride
 * event; the filter accepts it when the key counts as typing and the focused widget takes text.
 */
#include "app/shell/views/TextFieldShortcutGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vantle {

void TextFieldShortcutGuard::install()
{
    static TextFieldShortcutGuard* guard = nullptr;
    // Without an application object nothing is recorded, so a later call can still install the
    // guard.
    if (guard || !qApp) return;
    guard = new TextFieldShortcutGuard(qApp);
    qApp->installEventFilter(guard);
}

bool TextFieldShortcutGuard::isTextInput(const QWidget* widget)
{
    if (!widget || !widget->isEnabled()) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    // Editors of other kinds (a card editor drawn by hand) say so through input methods.
    if (!widget->testAttribute(Qt::WA_InputMethodEnabled)) return false;
    return widget->inputMethodQuery(Qt::ImEnabled).toBool() && !widget->inputMethodQuery(Qt::ImReadOnly).toBool();
}

bool TextFieldShortcutGuard::isTypingKey(const QKeyEvent& event)
{
    // Shift+C leaves no other modifier and has the text "C", so it counts as typing; Ctrl+A keeps
    // Ctrl and does not.
    const Qt::KeyboardModifiers others = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier) return false;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool TextFieldShortcutGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The filter sees events for every object, so it asks for the focused widget instead of
        // relying on `watched`.
        if (isTypingKey(*key) && isTextInput(QApplication::focusWidget())) {
            // Accepting the override hands the key to the focused widget instead.
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantle
