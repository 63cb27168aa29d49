// Closure-based undo: an edit registers the closure that reverts it; a closure run while
// undoing registers its own inverse, which becomes the redo. Registrations made between
// beginUndoGrouping/endUndoGrouping (or during one event-loop turn when grouping by event
// is on) form one step.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace vantle {

class UndoManager : public QObject {
    Q_OBJECT
public:
    explicit UndoManager(QObject* parent = nullptr);

    void registerUndo(std::function<void()> action);
    void setActionName(const QString& name);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return groupingLevel_; }

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }
    QString undoActionName() const;
    QString redoActionName() const;

    void removeAllActions();
    int undoCount() const { return int(undoStack_.size()); }
    int redoCount() const { return int(redoStack_.size()); }

signals:
    void stateChanged();

private:
    struct Group {
        std::vector<std::function<void()>> actions;
        QString name;
    };
    void run(std::vector<Group>& from, std::vector<Group>& to, bool& flag);
    Group& openGroup();

    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    Group pending_;
    bool hasPending_ = false;
    int groupingLevel_ = 0;
    bool undoing_ = false;
    bool redoing_ = false;
    Group* capture_ = nullptr;   // the group an undo or redo registers its inverse into
};

} // namespace vantle
