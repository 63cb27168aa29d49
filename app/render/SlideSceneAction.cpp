/*
 * Computes length, opacity and inverse of an action by visiting the variant, with sequences
 * recursing into their steps. Nothing here keeps time or runs a callback: the caller passes in the
 * elapsed seconds, and `runSteps` only tells it which callbacks fall when.
 */
#include "app/render/SlideSceneAction.h"

#include <cmath>

namespace vantle {

namespace {

// Merges one lambda per variant case into a single visitor. A case left without a matching lambda
// fails to compile.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace

double SlideSceneAction::duration() const
{
    return std::visit(Overloaded{
                          [](const Sequence& s) {
                              double total = 0;
                              for (const SlideSceneAction& step : s.steps) total += step.duration();
                              return total;
                          },
                          [](const FadeOut& f) { return f.duration; },
                          [](const FadeIn& f) { return f.duration; },
                          [](const Run&) { return 0.0; },
                          [](const ShowNow&) { return 0.0; },
                      },
                      value_);
}

float SlideSceneAction::opacity(double elapsed) const
{
    return std::visit(Overloaded{
                          [&](const Sequence& s) {
                              double before = 0;
                              for (const SlideSceneAction& step : s.steps) {
                                  const double length = step.duration();
                                  // `before` is where the step starts within the sequence, and a
                                  // shared boundary belongs to the earlier step. With a fade-out
                                  // and a fade-in of 0.5 s each, 0.5 gives the fade-out's 0, while
                                  // 0.75 asks the fade-in for 0.25 and gives 0.5.
                                  if (before + length >= elapsed) return step.opacity(elapsed - before);
                                  before += length;
                              }
                              // Reached past the last step, or with no steps at all.
                              return 0.0f;
                          },
                          [&](const FadeOut& f) {
                              const float q = float(1.0 - elapsed / f.duration);
                              return q >= 0 ? q : 0.0f;   // a NaN fails the test too
                          },
                          [&](const FadeIn& f) {
                              // With a zero duration at elapsed 0 this is 0 / 0, a NaN, which the
                              // next line turns into fully shown.
                              const float q = float(elapsed / f.duration);
                              return (std::isnan(q) || q >= 1) ? 1.0f : q;
                          },
                          [](const Run&) { return 0.0f; },
                          [](const ShowNow&) { return 1.0f; },
                      },
                      value_);
}

SlideSceneAction SlideSceneAction::reversed() const
{
    return std::visit(Overloaded{
                          [](const Sequence& s) {
                              std::vector<SlideSceneAction> steps;
                              // Both the order and each step are turned round: a 0.25 s fade-in
                              // then a 0.5 s fade-out becomes a 0.5 s fade-in then a 0.25 s
                              // fade-out.
                              for (auto it = s.steps.rbegin(); it != s.steps.rend(); ++it)
                                  steps.push_back(it->reversed());
                              return sequence(std::move(steps));
                          },
                          [](const FadeOut& f) { return fadeIn(f.duration); },
                          [](const FadeIn& f) { return fadeOut(f.duration); },
                          [this](const Run&) { return *this; },
                          [this](const ShowNow&) { return *this; },
                      },
                      value_);
}

// The pointers refer into this action, so it must outlive the result unchanged. A nested sequence
// adds its length to the times, but its own run steps aren't listed. For a 0.5 s fade, a run, a
// 0.25 s fade and a run, the times are 0.5 and 0.75.
std::vector<std::pair<double, const SlideSceneAction::Run*>> SlideSceneAction::runSteps() const
{
    std::vector<std::pair<double, const Run*>> steps;
    const auto* s = get<Sequence>();
    if (!s) return steps;
    double at = 0;
    for (const SlideSceneAction& step : s->steps) {
        if (const auto* run = step.get<Run>()) steps.emplace_back(at, run);
        at += step.duration();
    }
    return steps;
}

} // namespace vantle
