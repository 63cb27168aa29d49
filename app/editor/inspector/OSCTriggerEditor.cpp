/*
 * Shows one OSC trigger as a row with a test button, an address field, a column of value fields
 * and an application menu. The trigger holds the data: edits are written to it through undoable
 * writes, its change signal calls refresh(), and the fields read their text back through getters.
 * Typing goes through two edit sessions, one for the address and one shared by all values, which
 * end when a field finishes editing. Adding, removing and choosing an application are single
 * writes instead.
 */
#include "app/editor/inspector/OSCTriggerEditor.h"

#include "app/control/TriggerFiring.h"
#include "app/editor/inspector/PlainSymbolButton.h"
#include "app/editor/inspector/TriggerFieldText.h"
#include "app/editor/inspector/TriggerTextField.h"
#include "app/model/OSCTrigger.h"
#include "app/shell/Settings.h"
#include "app/shell/SettingsWindowCommand.h"
#include "app/shell/UndoableEditSession.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

// The trigger must not be null. The sessions bind to trigger_ rather than to the parameter, which
// has been moved from by then.
OSCTriggerEditor::OSCTriggerEditor(std::shared_ptr<OSCTrigger> trigger, Settings& settings, UndoManager* undoManager,
                                   QWidget* parent)
    : QWidget(parent),
      trigger_(std::move(trigger)),
      settings_(settings),
      undoManager_(undoManager),
      addressSession_(std::make_unique<UndoableEditSession<QString>>(undoManager,
                                                                     Binding<QString>::to(trigger_->addressPattern))),
      valuesSession_(std::make_unique<UndoableEditSession<QList<MixedType>>>(
          undoManager, Binding<QList<MixedType>>::to(trigger_->values)))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    test_ = new PlainSymbolButton(QStringLiteral("link.circle.fill"), QStringLiteral("Click to test"), this);
    // Holds its own reference and reads the trigger at the click, so the message carries the
    // latest edits.
    connect(test_, &QToolButton::clicked, this, [trigger = trigger_] { TriggerFiring::shared().send(*trigger); });

    address_ = new TriggerTextField(
        QStringLiteral("Address"), *trigger_, [trigger = trigger_] { return trigger->addressPattern.get(); },
        [this](const QString& text) {
            // The text goes to the open session and is also remembered as the last used address
            // pattern. The session ends with editingFinished.
            addressSession_->write(text);
            OSCTrigger::setLastUsedAddressPattern(text);
        },
        this);
    connect(address_, &QLineEdit::editingFinished, this, [this] { addressSession_->end(); });

    auto* column = new QWidget(this);
    values_ = new QVBoxLayout(column);
    values_->setContentsMargins(0, 0, 0, 0);

    add_ = new PlainSymbolButton(QStringLiteral("text.badge.plus"), QStringLiteral("Add a value"), this);
    connect(add_, &QToolButton::clicked, this, [this] {
        // Ends typing still in progress, so that the new value is an undo step of its own and not
        // part of that edit.
        valuesSession_->end();
        QList<MixedType> values = trigger_->values.get();
        values.append(MixedType::fromString(QString()));
        UndoableWrite::write(undoManager_.data(), Binding<QList<MixedType>>::to(trigger_->values), std::move(values));
    });

    application_ = new QToolButton(this);
    application_->setAutoRaise(true);
    application_->setPopupMode(QToolButton::InstantPopup);
    application_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    menu_ = new QMenu(application_);
    application_->setMenu(menu_);
    // Filled each time it opens, so applications added in the settings since then appear.
    connect(menu_, &QMenu::aboutToShow, this, &OSCTriggerEditor::fillApplicationMenu);

    row->addWidget(test_, 0, Qt::AlignVCenter);
    row->addWidget(address_, 1, Qt::AlignVCenter);
    row->addWidget(column, 1, Qt::AlignVCenter);
    row->addWidget(add_, 0, Qt::AlignVCenter);
    row->addWidget(application_, 0, Qt::AlignVCenter);

    connect(trigger_.get(), &ObservableObject::changed, this, &OSCTriggerEditor::refresh);
    // No change signal has come yet, so the first call creates the value rows and the
    // application's label.
    refresh();
}

OSCTriggerEditor::~OSCTriggerEditor() = default;

QList<TriggerTextField*> OSCTriggerEditor::valueFields() const
{
    QList<TriggerTextField*> fields;
    for (const ValueRow& row : rows_) fields.append(row.field);
    return fields;
}

PlainSymbolButton* OSCTriggerEditor::deleteButton(int position) const
{
    // Null for a position out of range, and also for position 0, whose row has no delete button.
    return position >= 0 && size_t(position) < rows_.size() ? rows_[size_t(position)].remove : nullptr;
}

void OSCTriggerEditor::refresh()
{
    const auto& name = trigger_->appName.get();
    application_->setText(name ? *name : QStringLiteral("App..."));
    // Rows are identified by position: only a change in the number of values adds or
    // removes rows; the fields of the others show their new text themselves.
    if (rows_.size() != size_t(trigger_->values.get().size())) rebuildValues();
}

void OSCTriggerEditor::rebuildValues()
{
    // Deleting the row's widget also deletes the field and button inside it and takes it out of
    // the layout, so rows_ is cleared before any of its pointers is used again.
    for (ValueRow& row : rows_) delete row.row;
    rows_.clear();
    const int count = int(trigger_->values.get().size());
    for (int position = 0; position < count; ++position) {
        auto* line = new QWidget(values_->parentWidget());
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* field = new TriggerTextField(
            QStringLiteral("Value ") + QString::number(position + 1), *trigger_,
            [trigger = trigger_, position] {
                // The position is checked because the list can shrink before the rows are rebuilt:
                // going from three values to two, the getter of position 2 gives an empty text. A
                // value that is no string also shows as empty.
                const auto& values = trigger->values.get();
                return position < values.size() && values[position].isString() ? values[position].string() : QString();
            },
            [this, position](const QString& text) { editValue(position, text); }, line);
        connect(field, &QLineEdit::editingFinished, this, [this] { valuesSession_->end(); });
        layout->addWidget(field, 1);
        PlainSymbolButton* remove = nullptr;
        // The first row gets no delete button, so one value always remains when removing from
        // here.
        if (position > 0) {
            remove = new PlainSymbolButton(QStringLiteral("trash"), QStringLiteral("Remove this value"), line);
            connect(remove, &QToolButton::clicked, this, [this, position] { removeValue(position); });
            layout->addWidget(remove, 0);
        }
        values_->addWidget(line);
        rows_.push_back({line, field, remove});
    }
}

void OSCTriggerEditor::editValue(int position, const QString& text)
{
    QList<MixedType> values = trigger_->values.get();
    // A row drawn while the list shrank has no value left to change.
    if (position < 0 || position >= values.size()) return;
    // The whole list is written back with one entry replaced, and the entry becomes a string
    // whatever it was: changing position 1 of "a", "b" to "c" writes "a", "c". The count stays the
    // same, so refresh() keeps the rows and the field being typed in.
    values[position] = MixedType::fromString(text);
    valuesSession_->write(std::move(values));
}

void OSCTriggerEditor::removeValue(int position)
{
    QList<MixedType> values = trigger_->values.get();
    if (position < 0 || position >= values.size()) return;
    // Closes the typing session first, so that undoing the removal does not take the typing with
    // it.
    valuesSession_->end();
    // Later values move up by one. The count has changed, so refresh() rebuilds the rows with new
    // numbers and positions.
    values.removeAt(position);
    UndoableWrite::write(undoManager_.data(), Binding<QList<MixedType>>::to(trigger_->values), std::move(values));
}

void OSCTriggerEditor::chooseApplication(const QString& name)
{
    // Only the name is kept: the host and port are found by it when the message is sent.
    UndoableWrite::write(undoManager_.data(), Binding<std::optional<QString>>::to(trigger_->appName),
                         std::optional<QString>(name));
    // Remembered apart from the trigger, and not part of the undoable write.
    OSCTrigger::setLastUsedAppName(name);
}

void OSCTriggerEditor::fillApplicationMenu()
{
    // Without this the entries would be added again at each opening.
    menu_->clear();
    for (const QString& entry : settings_.oscApps.get()) {
        const QString name = TriggerFieldText::oscApplicationName(entry);
        // A "&" in a name is shown, not taken as the item's shortcut letter.
        QAction* action = menu_->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")), this, [this, name] { chooseApplication(name); });
        // The item shows only the name taken from the entry; the complete entry stays with it as
        // data.
        action->setData(entry);
    }
    menu_->addSeparator();
    // Added even when the settings list no application, so the menu is never empty.
    menu_->addAction(QStringLiteral("Add new (under OSC)..."), this, [] { SettingsWindowCommand::show(); });
}

} // namespace vantle
