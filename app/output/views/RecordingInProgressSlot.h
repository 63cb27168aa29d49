// Where a record button keeps the running recording's controls: the controls of the
// recorder the application state holds, in the host widget's layout, swapped for new ones
// when the recorder changes and taken away when none is held.
#pragma once

#include "app/shell/views/RecordingControlsMaker.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantle::output {

class Recorder;

class RecordingInProgressSlot {
public:
    // Brings the controls in `host` up to date with the held recorder and returns it; new
    // controls are labelled in `style`.
    std::shared_ptr<Recorder> refresh(QWidget& host,
                                      RecordingControlsMaker::LabelStyle style = RecordingControlsMaker::LabelStyle::titleAndIcon);
    QWidget* controls() const { return controls_; }

private:
    QPointer<QWidget> controls_;
    std::weak_ptr<Recorder> shown_;
};

} // namespace vantle::output
