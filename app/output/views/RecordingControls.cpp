/*
 * Keeps a record button and the running recording's controls in one layout and shows one or the
 * other. Changed signals from AppState and Settings both lead to refresh(), which works out what
 * is visible from those two anew. A click ends in AppState::makeRecorder(), and the swap follows
 * when AppState reports its change.
 */
#include "app/output/views/RecordingControls.h"

#include "app/output/Recorder.h"
#include "app/output/views/RecordingInProgressControls.h"
#include "app/shell/AppState.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vantle::output {

RecordingControls::RecordingControls(std::shared_ptr<TarquelleDoc> startPresenting, QWidget* parent, LabelStyle style)
    : QWidget(parent), startPresenting_(std::move(startPresenting)), style_(style), record_(new QPushButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(record_);
    RecordingInProgressControls::label(record_, tr("Record"), QIcon::fromTheme(QStringLiteral("media-record")), style_);
    record_->setFlat(true);
    record_->setStyleSheet(QStringLiteral("color: red;"));
    connect(record_, &QPushButton::clicked, this, [this] { record(startPresenting_); });
    connect(&AppState::shared(), &ObservableObject::changed, this, &RecordingControls::refresh);
    connect(&Settings::shared(), &ObservableObject::changed, this, &RecordingControls::refresh);
    refresh();
}

void RecordingControls::install()
{
    RecordingControlsMaker::install([](LabelStyle style, QWidget* parent) -> QWidget* {
        return new RecordingControls(nullptr, parent, style);
    });
}

void RecordingControls::uninstall() { RecordingControlsMaker::install({}); }

// A null document records straight away. The presented document is latestDoc, or
// latestRegisteredDoc when latestDoc is null. If another one is presented, the recorder is made in
// finish()'s callback, after next() has been given the document. That callback holds its own
// shared pointer and touches no widget, so it may outlive the button that started it.
void RecordingControls::record(const std::shared_ptr<TarquelleDoc>& document)
{
    if (document) {
        Presentation& presentation = Presentation::shared();
        const auto presented = presentation.latestDoc.get() ? presentation.latestDoc.get() : presentation.latestRegisteredDoc;
        if (presented != document) {
            presentation.finish([document] {
                Presentation::shared().next(document);
                AppState::shared().makeRecorder();
            });
            return;
        }
    }
    AppState::shared().makeRecorder();
}

void RecordingControls::refresh()
{
    const bool allowed = Settings::shared().allowRecording.get();
    // Must be read before setVisible(). Hidden and now allowed (true == true) is a change, as is
    // shown and no longer allowed (false == false). isVisible() would not do, since it is also
    // false while a parent is hidden.
    const bool changed = isHidden() == allowed;
    setVisible(allowed);
    if (changed) emit shownChanged(allowed);
    const auto held = inProgress_.refresh(*this, style_);
    record_->setVisible(!held);
}

} // namespace vantle::output
