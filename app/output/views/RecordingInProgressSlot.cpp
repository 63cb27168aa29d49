/*
 * Compares AppState's recorder with the one last shown and, when they differ, swaps the controls
 * in the host's layout, which must already be set.
 */
#include "app/output/views/RecordingInProgressSlot.h"

#include "app/output/Recorder.h"
#include "app/output/views/RecordingInProgressControls.h"
#include "app/shell/AppState.h"

#include <QLayout>

namespace vantle::output {

std::shared_ptr<Recorder> RecordingInProgressSlot::refresh(QWidget& host, RecordingControlsMaker::LabelStyle style)
{
    auto held = std::dynamic_pointer_cast<Recorder>(AppState::shared().recorder.get());
    // Returns early for the same live recorder, or when none is held and nothing is on show. The
    // controls_ test matters once shown_ has expired: null then equals null, yet old controls
    // still have to go.
    if (held == shown_.lock() && (held || !controls_)) return held;
    shown_ = held;
    // Replaced later: this may run inside one of the old controls' own handlers.
    if (controls_) controls_->deleteLater();
    controls_ = nullptr;
    if (held) {
        controls_ = new RecordingInProgressControls(held, &host, style);
        host.layout()->addWidget(controls_);
    }
    return held;
}

} // namespace vantle::output
