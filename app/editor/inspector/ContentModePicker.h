// The "Mode" picker of a background image: "Fit" or "Fill". It only writes the binding it
// is given (the inspector hands it an undoable one). Main thread.
#pragma once

#include "app/editor/inspector/SegmentedControl.h"
#include "app/model/SlideContentMode.h"
#include "app/shell/Binding.h"

namespace vantle {

class ContentModePicker : public SegmentedControl {
    Q_OBJECT
public:
    explicit ContentModePicker(Binding<SlideContentMode> mode, QWidget* parent = nullptr);

    // Shows the bound value again after it changed elsewhere.
    void refresh();

private:
    Binding<SlideContentMode> mode_;
};

} // namespace vantle
