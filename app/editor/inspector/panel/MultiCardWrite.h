// Writes one value into a field of several cards as a single undo step. The step keeps
// each card's own old value, so undoing gives every card back what it had (cards whose
// values differed keep their differences), and running it registers the redo the same
// way. Cards are held weakly: a step outliving a card skips it. Main thread.
#pragma once

#include "app/model/Card.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantle {

template <typename T>
class MultiCardWrite {
public:
    using Get = std::function<T(const Card&)>;
    using Set = std::function<void(Card&, const T&)>;

    // `notify` runs before each write (the undo's and redo's too).
    static void write(UndoManager* undoManager, const std::vector<std::shared_ptr<Card>>& cards, Get get, Set set,
                      const T& value, std::function<void()> notify = {})
    {
        Values old;
        for (const auto& card : cards)
            if (card) old.emplace_back(card, get(*card));
        registerRestore(undoManager, old, get, set, notify);
        if (notify) notify();
        for (const auto& card : cards)
            if (card) set(*card, value);
    }

private:
    using Values = std::vector<std::pair<std::weak_ptr<Card>, T>>;

    static void registerRestore(UndoManager* undoManager, const Values& restore, const Get& get, const Set& set,
                                const std::function<void()>& notify)
    {
        if (!undoManager) return;
        undoManager->registerUndo([manager = QPointer<UndoManager>(undoManager), restore, get, set, notify] {
            Values current;
            for (const auto& [weak, value] : restore)
                if (auto card = weak.lock()) current.emplace_back(card, get(*card));
            registerRestore(manager.data(), current, get, set, notify);
            if (notify) notify();
            for (const auto& [weak, value] : restore)
                if (auto card = weak.lock()) set(*card, value);
        });
    }
};

} // namespace vantle
