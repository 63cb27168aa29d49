/*
 * Keeps undo and redo steps on two stacks, and running a step from one builds its inverse for the
 * other. registerUndo() sends a closure to the inverse being captured while run() works, to the
 * pending group while a grouping is open, or else to a step of its own. New steps clear the redo
 * stack; captured inverses leave it alone.
 */
#include "platform/core/UndoManager.h"

#include <utility>

namespace vantle {

UndoManager::UndoManager(QObject* parent) : QObject(parent) {}

UndoManager::Group& UndoManager::openGroup()
{
    // Made on first use, so a grouping in which nothing happens adds no step.
    if (!hasPending_) {
        pending_ = Group{};
        hasPending_ = true;
    }
    return pending_;
}

void UndoManager::registerUndo(std::function<void()> action)
{
    if (!action) return;
    if (capture_) {   // an undo or redo is running: this is its inverse
        capture_->actions.push_back(std::move(action));
        return;
    }
    if (groupingLevel_ > 0) {
        openGroup().actions.push_back(std::move(action));
        return;
    }
    Group g;
    g.actions.push_back(std::move(action));
    undoStack_.push_back(std::move(g));
    redoStack_.clear();
    emit stateChanged();
}

void UndoManager::setActionName(const QString& name)
{
    if (capture_) {
        capture_->name = name;
    } else if (groupingLevel_ > 0) {
        openGroup().name = name;
    } else if (!undoStack_.empty()) {
        undoStack_.back().name = name;
        emit stateChanged();
    }
}

void UndoManager::beginUndoGrouping() { ++groupingLevel_; }

void UndoManager::endUndoGrouping()
{
    if (groupingLevel_ == 0) return;
    // Nested groupings merge: only the outermost end closes the step.
    if (--groupingLevel_ > 0 || !hasPending_) return;
    hasPending_ = false;
    // A group that was named but got no action is dropped here, before the redo stack would be
    // cleared.
    if (pending_.actions.empty()) return;
    undoStack_.push_back(std::move(pending_));
    pending_ = Group{};
    redoStack_.clear();
    emit stateChanged();
}

bool UndoManager::canUndo() const { return !undoStack_.empty() && !undoing_ && !redoing_; }
bool UndoManager::canRedo() const { return !redoStack_.empty() && !undoing_ && !redoing_; }

// Actions A, B run as B, A and register B', A'; the opposite call runs those backwards too, so A'
// comes before B', the order of the original edits.
void UndoManager::run(std::vector<Group>& from, std::vector<Group>& to, bool& flag)
{
    if (from.empty() || undoing_ || redoing_) return;
    Group group = std::move(from.back());
    from.pop_back();
    Group inverse;
    inverse.name = group.name;
    flag = true;
    capture_ = &inverse;
    // Later registrations revert earlier ones, so they run first.
    for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it) (*it)();
    capture_ = nullptr;
    flag = false;
    // A step whose closures registered nothing cannot be reversed and leaves no entry.
    if (!inverse.actions.empty()) to.push_back(std::move(inverse));
    emit stateChanged();
}

void UndoManager::undo() { run(undoStack_, redoStack_, undoing_); }
void UndoManager::redo() { run(redoStack_, undoStack_, redoing_); }

QString UndoManager::undoActionName() const { return undoStack_.empty() ? QString() : undoStack_.back().name; }
QString UndoManager::redoActionName() const { return redoStack_.empty() ? QString() : redoStack_.back().name; }

void UndoManager::removeAllActions()
{
    undoStack_.clear();
    redoStack_.clear();
    hasPending_ = false;
    pending_ = Group{};
    emit stateChanged();
}

} // namespace vantle
