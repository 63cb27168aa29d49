// A one-line field that records the next key combination pressed while it has the keyboard
// focus and stores it as keystroke text: the modifier glyphs in the order ⇧ ⌃ ⌥ ⌘, then the
// key's character in upper case. Ctrl is written as ⌘, Alt as ⌥ and the Super/Meta key as ⌃,
// so that documents keep their meaning between platforms, through Keystroke's glyph table,
// which the keystroke sender reads with; keys without a character (arrows,
// function keys, Home, Delete...) are written as the code points other platforms use for
// them. Taking the focus starts a capture ("Press any key combination...") and sets the
// process-wide KeyboardShortcutRecordingState; losing it ends the capture, and a capture
// that saw no key clears the keystroke. Modifier keys alone record nothing. The field shows
// the keystroke as the desktop writes keys (Ctrl+Shift+K). Main thread.
#pragma once

#include "app/shell/Binding.h"

#include <QFrame>
#include <QString>

class QKeyEvent;
class QLabel;

namespace vantle {

class KeystrokeTextField : public QFrame {
    Q_OBJECT
public:
    static const QString placeholder;   // "Click to add shortcut"
    static const QString prompt;        // "Press any key combination..."

    explicit KeystrokeTextField(Binding<QString> keystroke, QWidget* parent = nullptr);

    // The text shown: the keystroke, the prompt while capturing, the placeholder when empty.
    QString shownText() const;
    bool isCapturing() const { return capturing_; }
    // Shows the bound keystroke again after it changed elsewhere (an undo); a capture
    // under way keeps its prompt.
    void refresh();

    // The keystroke text for a key press: modifier glyphs then the key's character; empty
    // for a modifier key alone.
    static QString keystrokeText(int key, Qt::KeyboardModifiers modifiers);
    // A keystroke text as the desktop writes keys ("⇧⌘K" reads "Ctrl+Shift+K"); a text in
    // another form is given back as it is.
    static QString readableText(const QString& keystroke);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void show(const QString& text);

    Binding<QString> keystroke_;
    QLabel* label_ = nullptr;
    bool capturing_ = false;
};

} // namespace vantle
