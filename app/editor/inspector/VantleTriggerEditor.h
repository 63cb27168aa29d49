// The row editor of one of the program's own actions: its symbol and label, and for a
// jump the "Destination Card Deep Link" field. The action's type is fixed when the
// trigger is made and only shown here. A destination text that is no URL clears the
// destination. One editing gesture is one undo step. Main thread.
#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace vantle {

class SymbolImage;
class TriggerTextField;
class UndoManager;
class VantleTrigger;
template <typename T>
class UndoableEditSession;

class VantleTriggerEditor : public QWidget {
    Q_OBJECT
public:
    VantleTriggerEditor(std::shared_ptr<VantleTrigger> trigger, UndoManager* undoManager, QWidget* parent = nullptr);
    ~VantleTriggerEditor() override;

    const std::shared_ptr<VantleTrigger>& trigger() const { return trigger_; }
    SymbolImage* symbol() const { return symbol_; }
    QLabel* label() const { return label_; }
    // Null unless the trigger is a jump.
    TriggerTextField* destinationField() const { return destination_; }

private:
    std::shared_ptr<VantleTrigger> trigger_;
    std::unique_ptr<UndoableEditSession<std::optional<QUrl>>> session_;
    SymbolImage* symbol_;
    QLabel* label_;
    TriggerTextField* destination_ = nullptr;
};

} // namespace vantle
