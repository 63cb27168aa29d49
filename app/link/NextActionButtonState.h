// What the next action of a presentation would do now; the companion link and the
// Stream Deck link carry it as an integer.
#pragma once

namespace vantle {

enum class NextActionButtonState {
    start = 0,        // nothing is live: the next action starts
    next = 1,         // a card follows the current one
    nextBullet = 2,   // the live slide still has a build action to play
    finish = 3,       // last card, nothing pending: the next action ends the presentation
};

} // namespace vantle
