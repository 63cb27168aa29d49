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
// as much as building it.
inline void discard(Json& value)
{
    if (value.is_object()) {
        for (auto& member : value.get_ref<Json::object_t&>()) discard(member.second);
    } else if (value.is_array()) {
        auto& items = value.get_ref<Json::array_t&>();
        if (items.size() >= parallel::threshold)
            parallel::forEachIndex(items.size(), [&](std::size_t i) { Json().swap(items[i]); });
    }
    Json().swap(value);
}

} // namespace vantle::json
