/*
 * Builds a row from a trigger's symbol and title, and adds an editable link only for the jump
 * action. The undo session is made for every type, but only the jump's field writes to it and ends
 * it. Symbol name, title and type are read once, in the constructor, so a row does not follow a
 * later change of them.
 */
#include "app/editor/inspector/VantleTriggerEditor.h"

#include "app/editor/inspector/SymbolImage.h"
#include "app/editor/inspector/TriggerFieldText.h"
#include "app/editor/inspector/TriggerTextField.h"
#include "app/model/VantleTrigger.h"
#include "app/shell/UndoableEditSession.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vantle {

VantleTriggerEditor::VantleTriggerEditor(std::shared_ptr<VantleTrigger> trigger, UndoManager* undoManager,
                                         QWidget* parent)
    : QWidget(parent),
      trigger_(std::move(trigger)),
      session_(std::make_unique<UndoableEditSession<std::optional<QUrl>>>(
          undoManager, Binding<std::optional<QUrl>>::to(trigger_->destinationURL)))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    symbol_ = new SymbolImage(trigger_->systemImageName(), this);
    label_ = new QLabel(trigger_->title(), this);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    if (trigger_->type.get() == VantleTrigger::TriggerType::jumpToCard) {
        destination_ = new TriggerTextField(
            QStringLiteral("Destination Card Deep Link"), *trigger_,
            [trigger = trigger_] {
                // A jump without a destination shows as an empty field.
                const auto& url = trigger->destinationURL.get();
                return url ? url->toString() : QString();
            },
            [this](const QString& text) { session_->write(TriggerFieldText::url(text)); }, this);
        // Qt sends this on Enter and on loss of focus; ending the session there closes the undo
        // step, so later typing starts a new one.
        connect(destination_, &QLineEdit::editingFinished, this, [this] { session_->end(); });
        row->addWidget(destination_, 1, Qt::AlignVCenter);
    } else {
        // Takes the room the field would fill, which keeps symbol and label together at the row's
        // start.
        row->addStretch(1);
    }
}

VantleTriggerEditor::~VantleTriggerEditor() = default;

} // namespace vantle
