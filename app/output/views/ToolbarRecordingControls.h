// The window toolbar's record button: a busy indicator while the recorder is being made,
// then the running recording's controls. Shown whatever the settings allow, and enabled
// only while they allow recording.
#pragma once

#include "app/output/views/RecordingInProgressSlot.h"

#include <QWidget>

class QProgressBar;
class QToolButton;

namespace vantle::output {

class ToolbarRecordingControls : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarRecordingControls(QWidget* parent = nullptr);

    QToolButton* recordButton() const { return record_; }
    QProgressBar* busyIndicator() const { return busy_; }
    QWidget* inProgressControls() const { return inProgress_.controls(); }
    bool kickedOff() const { return kickedOff_; }

private:
    void refresh();

    QToolButton* record_;
    QProgressBar* busy_;
    RecordingInProgressSlot inProgress_;
    bool kickedOff_ = false;
};

} // namespace vantle::output
