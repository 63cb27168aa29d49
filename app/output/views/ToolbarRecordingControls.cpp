/*
 * Shows one of three things: the record button, a busy bar or the slot's controls. kickedOff_
 * covers the time from a click to makeRecorder()'s callback, and refresh() takes everything else
 * from AppState and Settings.
 */
#include "app/output/views/ToolbarRecordingControls.h"

#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "app/shell/Settings.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>

namespace vantle::output {

ToolbarRecordingControls::ToolbarRecordingControls(QWidget* parent)
    : QWidget(parent), record_(new QToolButton(this)), busy_(new QProgressBar(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(record_);
    layout->addWidget(busy_);
    record_->setText(tr("Record"));
    record_->setIcon(QIcon::fromTheme(QStringLiteral("media-record")));
    record_->setIconSize(QSize(16, 16));
    record_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    busy_->setRange(0, 0);   // indeterminate
    busy_->setTextVisible(false);
    busy_->setMaximumWidth(60);
    // As wide as what it shows: the progress bar would otherwise take a share of the
    // toolbar's free room, and push the toolbar's other items aside.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // kickedOff_ is set before makeRecorder(), so a callback that runs at once still clears it
    // last. The guarded pointer is there because the toolbar may be gone by the time the callback
    // comes.
    connect(record_, &QToolButton::clicked, this, [this] {
        kickedOff_ = true;
        refresh();
        QPointer<ToolbarRecordingControls> self(this);
        AppState::shared().makeRecorder([self] {
            if (!self) return;
            self->kickedOff_ = false;
            self->refresh();
        });
    });
    connect(&AppState::shared(), &ObservableObject::changed, this, &ToolbarRecordingControls::refresh);
    connect(&Settings::shared(), &ObservableObject::changed, this, &ToolbarRecordingControls::refresh);
    refresh();
}

// A held recorder outranks kickedOff_, so the busy bar gives way to the controls even before the
// callback has run. If the callback comes with no recorder held, the button returns.
void ToolbarRecordingControls::refresh()
{
    const auto held = inProgress_.refresh(*this);
    record_->setVisible(!held && !kickedOff_);
    const bool allowed = Settings::shared().allowRecording.get();
    record_->setEnabled(allowed);
    record_->setToolTip(allowed ? tr("Record") : tr("Turn on Output › Recording (Experimental) › Allow Recording to record"));
    busy_->setVisible(!held && kickedOff_);
}

} // namespace vantle::output
