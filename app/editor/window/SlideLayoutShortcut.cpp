/*
 * Derives each layout's menu key from its place in one fixed array, so reordering that array also
 * renumbers the shortcuts.
 */
#include "app/editor/window/SlideLayoutShortcut.h"

#include <algorithm>

namespace vantle {

const std::array<SlideLayout, 5>& SlideLayoutShortcut::menuLayouts()
{
    static const std::array<SlideLayout, 5> layouts{SlideLayout::lowerThird, SlideLayout::left, SlideLayout::right,
                                                    SlideLayout::center, SlideLayout::upperThird};
    return layouts;
}

std::optional<QKeySequence> SlideLayoutShortcut::menuKeyboardShortcut(SlideLayout layout)
{
    const auto& layouts = menuLayouts();
    const auto found = std::find(layouts.begin(), layouts.end(), layout);
    if (found == layouts.end()) return std::nullopt;
    // The first character of the one-based position: the digit keys 1 to 5.
    const QChar key = QString::number(found - layouts.begin() + 1).at(0);
    // Qt's digit key codes equal the character codes, so the character converts directly: center,
    // at index 3, gives '4' and so Ctrl+4.
    return QKeySequence(Qt::CTRL | Qt::Key(key.unicode()));
}

} // namespace vantle
