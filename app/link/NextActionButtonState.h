// What the next press of the next button would do now. The Stream Deck link carries it
// as the first integer argument of its nextAction command.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vantle {

enum class NextActionButtonState {
    start = 0,        // nothing is live: the next action starts
    next = 1,         // a card follows the current one
    nextBullet = 2,   // the live slide still has a build action to play
    finish = 3,       // last card, nothing pending: the next action ends the presentation
};

inline constexpr std::array<NextActionButtonState, 4> allNextActionButtonStates{
    NextActionButtonState::start, NextActionButtonState::next, NextActionButtonState::nextBullet,
    NextActionButtonState::finish};

// Nothing for any integer but 0 to 3.
constexpr std::optional<NextActionButtonState> nextActionButtonStateFromRawValue(int64_t raw)
{
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<NextActionButtonState>(raw);
}
constexpr int64_t rawValue(NextActionButtonState state) { return static_cast<int64_t>(state); }

} // namespace vantle
