// Records a card's typing on the document window's undo manager, since the text widget's
// own undo is off (typing and card operations share one history). Consecutive keystrokes
// of one word, or consecutive deletions, make one undo step; undo restores the text
// before the step and registers the redo, which restores the text after it.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>

namespace vantle {

class Card;
class UndoManager;

class CardTextUndo {
public:
    void bind(std::shared_ptr<Card> card, UndoManager* undoManager);

    // One edit of the card's text from `before` to `after`, made by the user.
    void record(const QString& before, const QString& after);
    // The next edit starts a step of its own.
    void breakRun() { run_.reset(); }

private:
    struct Step {
        QString before;
        QString after;
    };
    enum class Kind { none, insertion, deletion, other };
    static Kind kindOf(const QString& before, const QString& after);
    bool canExtend(const QString& before, Kind kind) const;

    std::shared_ptr<Card> card_;
    QPointer<UndoManager> undoManager_;
    std::shared_ptr<Step> run_;   // the open step, still the newest on the stack
    Kind runKind_ = Kind::none;
    int runUndoCount_ = -1;
};

} // namespace vantle
