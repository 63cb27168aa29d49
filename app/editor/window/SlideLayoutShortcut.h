// The keyboard shortcuts of the slide layouts in the card's layout menu: the menu lists
// five layouts in a fixed order and each takes Ctrl with its one-based position.
#pragma once

#include "app/model/SlideLayout.h"

#include <QKeySequence>

#include <array>
#include <optional>

namespace vantle {

class SlideLayoutShortcut {
public:
    // lowerThird, left, right, center, upperThird.
    static const std::array<SlideLayout, 5>& menuLayouts();
    // Ctrl-1 … Ctrl-5 for the menu's layouts; none for a layout the menu does not list.
    static std::optional<QKeySequence> menuKeyboardShortcut(SlideLayout layout);
};

} // namespace vantle
