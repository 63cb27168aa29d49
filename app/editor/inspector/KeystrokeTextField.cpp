/*
 * Records a keyboard shortcut into a bound string. Gaining focus starts a capture: the label shows
 * the prompt and a shared recording flag is set. event() routes key presses to keyPressEvent(),
 * which stores the first non-modifier key with its modifiers, shows it and gives up the focus;
 * focusOutEvent() then ends the capture and clears the flag. The label text doubles as state: if
 * it is still the prompt at focus loss, no key was taken. keyCharacter() and readableText()
 * translate between Qt keys and the stored text, so both must know a key.
 */
#include "app/editor/inspector/KeystrokeTextField.h"

#include "app/model/Keystroke.h"
#include "app/shell/KeyboardShortcutRecordingState.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>

namespace vantle {

const QString KeystrokeTextField::placeholder = QStringLiteral("Click to add shortcut");
const QString KeystrokeTextField::prompt = QStringLiteral("Press any key combination...");

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    // A press Qt cannot name is treated like a modifier, so the capture goes on waiting.
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

// The character a key stands for in a keystroke text; none for a key that has none.
QString keyCharacter(int key)
{
    switch (key) {
    case Qt::Key_Up: return QString(QChar(0xF700));
    case Qt::Key_Down: return QString(QChar(0xF701));
    case Qt::Key_Left: return QString(QChar(0xF702));
    case Qt::Key_Right: return QString(QChar(0xF703));
    case Qt::Key_Insert: return QString(QChar(0xF727));
    case Qt::Key_Delete: return QString(QChar(0xF728));
    case Qt::Key_Home: return QString(QChar(0xF729));
    case Qt::Key_End: return QString(QChar(0xF72B));
    case Qt::Key_PageUp: return QString(QChar(0xF72C));
    case Qt::Key_PageDown: return QString(QChar(0xF72D));
    case Qt::Key_Print: return QString(QChar(0xF72E));
    case Qt::Key_Pause: return QString(QChar(0xF730));
    case Qt::Key_Menu: return QString(QChar(0xF735));
    case Qt::Key_Help: return QString(QChar(0xF746));
    case Qt::Key_Backspace: return QString(QChar(0x7F));
    // Both Enter keys store the same character, so the keypad's Enter reads back as Return.
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backtab: return QString(QChar(0x19));
    case Qt::Key_Escape: return QString(QChar(0x1B));
    case Qt::Key_Space: return QStringLiteral(" ");
    default: break;
    }
    // Consecutive codes: F1 is 0xF704, F5 is 0xF708 and F35 is 0xF726, just below Insert.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return QString(QChar(0xF704 + (key - Qt::Key_F1)));
    // Printable keys: Qt names them by their character's code.
    if (key > 0 && key < 0x01000000) return QString::fromUcs4(reinterpret_cast<const char32_t*>(&key), 1).toUpper();
    // Other keys from 0x01000000 up, where Qt's non-character keys begin, have no text here.
    return {};
}

// The keys written as a code point of their own (all but the printable ones).
constexpr int namedKeys[] = {Qt::Key_Up,    Qt::Key_Down,  Qt::Key_Left,     Qt::Key_Right,  Qt::Key_Insert,
                             Qt::Key_Delete, Qt::Key_Home,  Qt::Key_End,      Qt::Key_PageUp, Qt::Key_PageDown,
                             Qt::Key_Print,  Qt::Key_Pause, Qt::Key_Menu,     Qt::Key_Help,   Qt::Key_Backspace,
                             Qt::Key_Return, Qt::Key_Tab,   Qt::Key_Backtab,  Qt::Key_Escape, Qt::Key_Space};

} // namespace

QString KeystrokeTextField::readableText(const QString& keystroke)
{
    // Only modifier glyphs and the key read as keys; a text in another form ("^K", "fn5") is
    // shown as it is.
    const auto read = Keystroke::parse(keystroke);
    // Removing the modifier glyphs must leave exactly the parsed key; any other remainder means
    // another notation.
    QString rest = keystroke;
    for (const Keystroke::Glyph& glyph : Keystroke::glyphs) rest.remove(QChar(glyph.glyph));
    if (!read || rest != read->key) return keystroke;
    int code = 0;
    // The reverse of keyCharacter(): named keys first, then F1 to F35, then a single printable
    // character, where "k" becomes 75, the value of Qt::Key_K.
    for (int named : namedKeys)
        if (keyCharacter(named) == read->key) code = named;
    for (int f = Qt::Key_F1; !code && f <= Qt::Key_F35; ++f)
        if (keyCharacter(f) == read->key) code = f;
    if (!code && read->key.size() == 1 && read->key[0].isPrint()) code = read->key[0].toUpper().unicode();
    if (!code) return keystroke;
    return QKeySequence(QKeyCombination(read->modifiers, Qt::Key(code))).toString(QKeySequence::NativeText);
}

KeystrokeTextField::KeystrokeTextField(Binding<QString> keystroke, QWidget* parent)
    : QFrame(parent), keystroke_(std::move(keystroke))
{
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(18 + 2 * frameWidth());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    row->addWidget(label_);
    show(keystroke_.get());
}

QString KeystrokeTextField::shownText() const { return label_->text(); }

void KeystrokeTextField::refresh()
{
    // During a capture the prompt has to stay, because focusOutEvent() compares the label with it.
    if (!capturing_) show(keystroke_.get());
}

void KeystrokeTextField::show(const QString& text)
{
    label_->setText(text.isEmpty() ? placeholder : readableText(text));
    // The placeholder reads as one, not as a stored keystroke.
    label_->setEnabled(!text.isEmpty());
}

QString KeystrokeTextField::keystrokeText(int key, Qt::KeyboardModifiers modifiers)
{
    if (isModifierKey(key)) return {};
    return Keystroke{keyCharacter(key), modifiers}.text();
}

bool KeystrokeTextField::event(QEvent* event)
{
    if (capturing_) {
        // Every key goes to the capture: Tab does not move the focus and no menu shortcut fires.
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as an ordinary press instead of
            // triggering a shortcut.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            // Called directly, since QWidget::event() would use Tab and Backtab to move the focus.
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QFrame::event(event);
}

void KeystrokeTextField::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    capturing_ = true;
    label_->setEnabled(true);
    label_->setText(prompt);
    KeyboardShortcutRecordingState::shared().isRecording.set(true);
}

void KeystrokeTextField::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    if (!capturing_) return;
    capturing_ = false;
    // No key was taken: an empty keystroke is stored, which removes an earlier one.
    if (label_->text() == prompt) {
        keystroke_.set(QString());
        show(QString());
    }
    KeyboardShortcutRecordingState::shared().isRecording.set(false);
}

void KeystrokeTextField::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    // For Shift and K, the press of Shift is passed over and the press of K arrives with Shift
    // among its modifiers.
    if (!capturing_ || isModifierKey(event->key())) return;
    const QString text = keystrokeText(event->key(), event->modifiers());
    keystroke_.set(text);
    // The label must change before the focus goes: clearFocus() runs focusOutEvent() at once,
    // which would take a remaining prompt for an unused capture and erase the stored text.
    show(text);
    clearFocus();
}

void KeystrokeTextField::mousePressEvent(QMouseEvent* event)
{
    // Starts the capture through focusInEvent(); with the focus already here it sends no event,
    // and a running capture goes on.
    setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

} // namespace vantle
