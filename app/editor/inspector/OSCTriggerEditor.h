// The row editor of an OSC trigger: a test button that sends the message now, the
// "Address" field, one "Value N" field per argument (each but the first with a delete
// button), a button that adds an empty text argument, and the menu that picks the
// receiving application by name among the configured OSC applications, ending in
// "Add new (under OSC)..." which opens the settings window. The address typed and the
// application picked last become the start values of OSC triggers made later in this
// run. An integer argument shows as an empty field and stays an integer until its field
// is edited. Each typing gesture, choice, addition and removal is one undo step.
// Main thread.
#pragma once

#include "app/model/MixedType.h"
#include "platform/core/UndoManager.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace vantle {

class OSCTrigger;
class PlainSymbolButton;
class Settings;
class TriggerTextField;
template <typename T>
class UndoableEditSession;

class OSCTriggerEditor : public QWidget {
    Q_OBJECT
public:
    OSCTriggerEditor(std::shared_ptr<OSCTrigger> trigger, Settings& settings, UndoManager* undoManager,
                     QWidget* parent = nullptr);
    ~OSCTriggerEditor() override;

    const std::shared_ptr<OSCTrigger>& trigger() const { return trigger_; }
    PlainSymbolButton* testButton() const { return test_; }
    TriggerTextField* addressField() const { return address_; }
    QList<TriggerTextField*> valueFields() const;
    // The delete button of the value at `position`; null for the first value.
    PlainSymbolButton* deleteButton(int position) const;
    PlainSymbolButton* addButton() const { return add_; }
    QToolButton* applicationButton() const { return application_; }
    // Filled from the settings each time it is about to show.
    QMenu* applicationMenu() const { return menu_; }

private:
    struct ValueRow {
        QWidget* row;
        TriggerTextField* field;
        PlainSymbolButton* remove;
    };

    void refresh();
    void rebuildValues();
    void fillApplicationMenu();
    void editValue(int position, const QString& text);
    void removeValue(int position);
    void chooseApplication(const QString& name);

    std::shared_ptr<OSCTrigger> trigger_;
    Settings& settings_;
    QPointer<UndoManager> undoManager_;
    std::unique_ptr<UndoableEditSession<QString>> addressSession_;
    std::unique_ptr<UndoableEditSession<QList<MixedType>>> valuesSession_;
    PlainSymbolButton* test_;
    TriggerTextField* address_;
    QVBoxLayout* values_;
    std::vector<ValueRow> rows_;
    PlainSymbolButton* add_;
    QToolButton* application_;
    QMenu* menu_;
};

} // namespace vantle
