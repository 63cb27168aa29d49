/*
 * Binds a two-segment control to a content mode: a click writes the mode at that index, then the
 * selection is read back from the binding.
 */
#include "app/editor/inspector/ContentModePicker.h"

namespace vantle {

namespace {
// Indexed by segment, so the order must match the titles in the constructor and the 0 and 1 in
// refresh().
constexpr SlideContentMode modes[] = {SlideContentMode::fit, SlideContentMode::fill};
}

ContentModePicker::ContentModePicker(Binding<SlideContentMode> mode, QWidget* parent)
    : SegmentedControl(QStringLiteral("Mode"), {{QStringLiteral("Fit"), {}}, {QStringLiteral("Fill"), {}}}, parent),
      mode_(std::move(mode))
{
    setObjectName(QStringLiteral("contentModePicker"));
    connect(this, &SegmentedControl::activated, this, [this](int index) {
        mode_.set(modes[index]);
        refresh();
    });
    refresh();
}

void ContentModePicker::refresh() { setSelected(mode_.get() == SlideContentMode::fit ? 0 : 1); }

} // namespace vantle
