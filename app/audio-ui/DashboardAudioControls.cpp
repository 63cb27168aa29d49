#include "app/audio-ui/DashboardAudioControls.h"

#include "app/audio-ui/AudioOutputsView.h"

#include "app/audio/AudioState.h"
#include "app/audio/MusicActor.h"
#include "app/audio/views/AddAudioSourceButton.h"
#include "app/audio/views/AudioInputsView.h"
#include "app/audio/views/PickMicButton.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace vantle {

DashboardAudioControls::DashboardAudioControls(AudioState& audioState, ScreenCaptureState& screenCaptureState,
                                               QWidget* parent)
    : QWidget(parent), audioState_(audioState), column_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("DashboardAudioControls"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setAlignment(Qt::AlignTop);
    outputs_ = new AudioOutputsView(AudioPadLayout::pad, audioState_, this);
    column_->addWidget(outputs_);
    inputs_ = new AudioInputsView(AudioPadLayout::pad, audioState_, MusicActor::shared(), screenCaptureState, this);
    inputs_->setColumns(columnCount(width()));
    column_->addWidget(inputs_);
    add_ = new AddAudioSourceButton(AudioPadLayout::pad, audioState_, screenCaptureState, this);
    column_->addWidget(add_);
    // The cell is as high as what it stacks, whatever the grid holds.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(&audioState_, &ObservableObject::changed, this, &DashboardAudioControls::refreshPicker);
    refreshPicker();
}

void DashboardAudioControls::refreshPicker()
{
    // Only while no source is chosen; identifiers compared, not whole selections.
    const bool wanted = audioState_.selectedSource().id() == AudioSourceSelection::none().id();
    if (wanted == (picker_ != nullptr)) return;
    if (!wanted) {
        // Gone from the cell at once; deleted later, as the change may come from the picker itself.
        picker_->hide();
        picker_->deleteLater();
        picker_ = nullptr;
        return;
    }
    picker_ = new PickMicButton(AudioPadLayout::pad, audioState_, this);
    column_->insertWidget(column_->indexOf(outputs_) + 1, picker_);
}

void DashboardAudioControls::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    inputs_->setColumns(columnCount(event->size().width()));
}

} // namespace vantle
