/*
 * Holds two parts that are rebuilt independently: the camera picker, which depends on whether the
 * card is live, and the presets and controls, which depend on the camera the card names. Changes
 * of the presentation drive the first, changes of the card or the video sources the second. Both
 * rebuilds compare with what they last made and return early when nothing relevant changed, since
 * these signals also come for other reasons.
 */
#include "app/editor/cards/SharedCameraPanel.h"

#include "app/link/VeskoNetworkCamera.h"
#include "app/link/views/VeskoControlsView.h"
#include "app/link/views/VeskoPresetsList.h"
#include "app/model/Card.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/sources/VideoSources.h"
#include "app/sources/views/VideoSourceSelector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

SharedCameraPanel::SharedCameraPanel(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                                     VideoSources& videoSourcesState, Presentation& presentation, Settings& settings,
                                     QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), card_(std::move(card)), sources_(videoSourcesState),
      presentation_(presentation), settings_(settings)
{
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    heading_ = new QLabel(tr("Second Camera"), this);
    heading_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(heading_);
    column->addLayout(row);
    controlsBox_ = new QWidget(this);
    auto* controls = new QVBoxLayout(controlsBox_);
    controls->setContentsMargins(0, 0, 0, 0);
    column->addWidget(controlsBox_);
    // The first rebuilds need the finished layout: rebuildSelector looks up the row through the
    // column, and rebuildControls puts its views into the controls box.
    rebuildSelector();
    rebuildControls();
    connect(card_.get(), &ObservableObject::changed, this, &SharedCameraPanel::rebuildControls);
    connect(&sources_, &ObservableObject::changed, this, &SharedCameraPanel::rebuildControls);
    connect(&presentation_, &ObservableObject::changed, this, &SharedCameraPanel::rebuildSelector);
}

bool SharedCameraPanel::currentlyPresented() const
{
    const auto current = presentation_.currentCard();
    return current && current->id() == card_->id();
}

void SharedCameraPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sources_.activateSource(card_->cameraSourceName.get());
    rebuildControls();
}

void SharedCameraPanel::rebuildSelector()
{
    const bool presented = currentlyPresented();
    // The flag alone can't tell that no picker exists yet, as it starts false, so the pointer is
    // tested too.
    if (selector_ && presented == selectorPresented_) return;
    selectorPresented_ = presented;
    delete selector_;
    selector_ = new VideoSourceSelector(sources_, settings_, card_, doc_, presented, doc_ ? doc_->undoManager() : nullptr,
                                        this);
    // The heading's row must stay the first item of the column, because both casts here rely on it
    // without a check.
    static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout())->addWidget(selector_);
}

void SharedCameraPanel::rebuildControls()
{
    // The first active source of the card's camera name; only a webcam-app camera has controls.
    std::shared_ptr<VeskoNetworkCamera> camera;
    if (const auto& name = card_->cameraSourceName.get())
        for (const SourceSelection& source : sources_.activeSources.get())
            if (source.displayName() == *name) {
                // The search ends at the first source with the card's camera name, whatever its
                // kind. If that source is no webcam-app camera, or the cast fails, the panel shows
                // no controls.
                if (source.kind() == SourceSelection::Kind::veskoCamera)
                    camera = std::dynamic_pointer_cast<VeskoNetworkCamera>(source.veskoCameraObject());
                break;
            }
    const QString key = camera ? camera->name() : QString();
    // An empty key stands for no camera, but a camera could have an empty name as well, so the
    // presence of a camera is compared along with the key. With no camera before and none now,
    // nothing is touched.
    if (key == controlsFor_ && (camera != nullptr) == (controls_ != nullptr)) return;
    controlsFor_ = key;
    delete presets_;
    delete controls_;
    // The pointers are cleared before the early return below, so the accessors give null rather
    // than deleted views when the camera has gone.
    presets_ = nullptr;
    controls_ = nullptr;
    if (!camera) return;
    presets_ = new VeskoPresetsList(camera->controls(), key, controlsBox_);
    // The controls read and store their values for this card.
    controls_ = new VeskoControlsView(camera->controls(), key, ControlValueOrigin::vantleCard, card_.get(),
                                      doc_ ? doc_->undoManager() : nullptr, controlsBox_);
    controlsBox_->layout()->addWidget(presets_);
    controlsBox_->layout()->addWidget(controls_);
}

} // namespace vantle
