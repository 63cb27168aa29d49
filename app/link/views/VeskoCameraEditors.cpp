/*
 * Rebuilds a column of editors when a text snapshot of the camera's name, sub-sources and
 * selection differs from the last one built. Change signals from the camera and from its controls
 * both end in refresh(), which compares shownState() with shown_. Pointers from rows() and
 * controlsView() belong to the current editors and dangle after the next rebuild.
 */
#include "app/link/views/VeskoCameraEditors.h"

#include "app/link/VeskoNetworkCamera.h"
#include "app/link/views/VeskoCameraEditor.h"

#include <QVBoxLayout>

namespace vantle {

VeskoCameraEditors::VeskoCameraEditors(std::shared_ptr<VeskoNetworkCamera> camera, int topPadding, QWidget* parent)
    : QWidget(parent), camera_(std::move(camera)), topPadding_(topPadding)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // Queued, because refresh() deletes editors: a direct call could destroy the very widget whose
    // handler caused the change.
    connect(&camera_->controls(), &ObservableObject::changed, this, &VeskoCameraEditors::refresh, Qt::QueuedConnection);
    connect(camera_.get(), &ObservableObject::changed, this, &VeskoCameraEditors::refresh, Qt::QueuedConnection);
    refresh();
}

VeskoCameraEditors::~VeskoCameraEditors() = default;

std::vector<QPushButton*> VeskoCameraEditors::rows() const
{
    std::vector<QPushButton*> rows;
    for (VeskoCameraEditor* editor : editors_) rows.push_back(editor->copyButton());
    return rows;
}

VeskoControlsView* VeskoCameraEditors::controlsView() const
{
    for (VeskoCameraEditor* editor : editors_)
        if (editor->controlsView()) return editor->controlsView();
    return nullptr;
}

QString VeskoCameraEditors::shownState() const
{
    VeskoCameraControls& controls = camera_->controls();
    QString state = camera_->name() + QLatin1Char('\n');
    // Titles count as well as ids, so a retitled sub-source also causes a rebuild.
    for (const VideoSourceProxy& source : controls.sources.get())
        state += source.id + QLatin1Char('\t') + source.title + QLatin1Char('\n');
    if (const auto& selected = controls.selectedSource.get()) state += QStringLiteral("selected ") + selected->id;
    return state;
}

void VeskoCameraEditors::refresh()
{
    const QString state = shownState();
    // Values are not part of the snapshot, so a slider being dragged survives its own reports. An
    // empty column skips this shortcut, at no cost worth saving.
    if (state == shown_ && !editors_.empty()) return;
    shown_ = state;

    for (VeskoCameraEditor* editor : editors_) delete editor;
    editors_.clear();
    VeskoCameraControls& controls = camera_->controls();
    for (const VideoSourceProxy& source : controls.sources.get()) {
        auto* editor = new VeskoCameraEditor(controls, camera_->name(), source, this);
        layout_->addWidget(editor);
        editors_.push_back(editor);
    }
    layout_->setContentsMargins(0, editors_.empty() ? 0 : topPadding_, 0, 0);
}

} // namespace vantle
