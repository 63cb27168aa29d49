// Building a long JSON list (the cards of a script, thousands of them) on several
// threads: each element is built from its own source, so the elements are shared out.
#pragma once

#include "platform/core/Json.h"
#include "platform/core/ParallelWork.h"

#include <cstddef>
#include <vector>

namespace vantle::json {

// Sets `items` to `count` values, item i to `make(i)`; for a long list the items are
// made on several threads, so `make` must only read what they are made from.
template <typename Make>
void fillList(std::vector<Json>& items, std::size_t count, const Make& make)
{
    items.resize(count);
    parallel::forEachIndex(count, [&](std::size_t i) { items[i] = make(i); });
}

// Empties `value`, freeing the elements of its long lists (and of those inside its
// members) on several threads: freeing a script's tree of thousands of cards costs about
// as much as building it. The members are walked with a list of their own rather than
// by recursion, whatever the depth of the tree.
inline void discard(Json& value)
{
    std::vector<Json*> pending{&value};
    while (!pending.empty()) {
        Json* current = pending.back();
        pending.pop_back();
        if (current->is_object()) {
            for (auto& member : current->get_ref<Json::object_t&>()) pending.push_back(&member.second);
        } else if (current->is_array()) {
            auto& items = current->get_ref<Json::array_t&>();
            if (items.size() >= parallel::threshold)
                parallel::forEachIndex(items.size(), [&](std::size_t i) { Json().swap(items[i]); });
        }
    }
    // What is left is freed by the tree's own release, which keeps a list too.
    Json().swap(value);
}

} // namespace vantle::json
