/*
 * Keeps a panel of widgets in step with a camera's published state. Each `changed` signal enters
 * `rebuild`, which recreates the widgets if the controls or the presence of face-follow settings
 * differ from what was built, and otherwise goes straight to `refresh`. `refresh` copies camera
 * values into the face-follow widgets under `refreshing_`, so that their signals don't write those
 * values back. User input runs the other way: a face-follow widget calls a write method, which
 * edits a copy of the camera's settings and hands it to `changeSettings`.
 */
#include "app/link/views/VeskoControlsView.h"

#include "app/link/ControlSlider.h"
#include "app/link/VeskoCameraControls.h"
#include "app/link/views/VeskoControlView.h"
#include "platform/core/UndoManager.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace vantle {

namespace {

// Sliders hold integers, so a face-follow range is cut into this many steps: 0 is the lower bound,
// 1000 the upper.
constexpr int kSliderSteps = 1000;

// The fingerprint `rebuild` compares: adding, removing, renaming or reordering controls alters it,
// a new value alone does not. The separator keeps "a" + "bc" distinct from "ab" + "c".
QStringList controlIds(const VeskoCameraControls& camera)
{
    QStringList ids;
    for (const auto& control : camera.controls.get()) ids.append(control.id + u'\x1f' + control.title);
    return ids;
}

// The face-follow settings when the device reported them.
const FaceFollow* faceFollowOf(const VeskoCameraControls& camera)
{
    const auto& settings = camera.settings.get();
    return settings && settings->faceFollow ? &*settings->faceFollow : nullptr;
}

} // namespace

VeskoControlsView::VeskoControlsView(VeskoCameraControls& camera, QString cameraName, ControlValueOrigin origin, Card* card,
                                     UndoManager* undoManager, QWidget* parent)
    : QWidget(parent), camera_(camera), cameraName_(std::move(cameraName)), origin_(origin), card_(card),
      undoManager_(undoManager)
{
    layout_ = new QVBoxLayout(this);
    layout_->setAlignment(Qt::AlignTop);
    // The signal reports only later changes, so the first build is called directly. The camera is
    // held by reference and must outlive the panel.
    connect(&camera_, &ObservableObject::changed, this, &VeskoControlsView::rebuild);
    rebuild();
}

void VeskoControlsView::rebuild()
{
    const QStringList ids = controlIds(camera_);
    const bool hasFaceFollow = faceFollowOf(camera_) != nullptr;
    // The last group matters on the first call: with no controls the empty ids equal the empty
    // `builtIds_`, yet there is no busy bar, so the panel must still be built. Refreshing in place
    // also keeps a slider alive while it is being dragged.
    if (ids == builtIds_ && hasFaceFollow == builtFaceFollow_ && (busy_ || !rows_.empty() || !ids.isEmpty())) {
        refresh();
        return;
    }
    builtIds_ = ids;
    builtFaceFollow_ = hasFaceFollow;
    // `takeAt` gives up the layout item but leaves its widget alive, so both are disposed of.
    // `deleteLater` allows for a change published while one of these widgets is still delivering a
    // signal.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    rows_.clear();
    busy_ = nullptr;
    faceFollowSection_ = nullptr;
    // `refresh` takes a null switch to mean that there is no face-follow section to fill.
    faceFollow_ = nullptr;
    rateSlider_ = scaleSlider_ = nullptr;
    rateField_ = scaleField_ = nullptr;

    if (camera_.controls->empty()) {
        busy_ = new QProgressBar(this);
        busy_->setRange(0, 0);
        busy_->setTextVisible(false);
        layout_->addWidget(busy_);
    }
    for (const auto& control : camera_.controls.get()) {
        auto* row = new VeskoControlView(control, camera_, cameraName_, origin_, card_, undoManager_, this);
        rows_.push_back(row);
        layout_->addWidget(row);
    }
    if (hasFaceFollow) {
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        layout_->addWidget(divider);
        faceFollow_ = new QCheckBox(tr("Face Follow"), this);
        connect(faceFollow_, &QCheckBox::toggled, this, [this](bool on) {
            if (!refreshing_) writeFaceFollowEnabled(on);
        });
        layout_->addWidget(faceFollow_);
        const FaceFollowRow rate = addFaceFollowRow(tr("Rate"), &VeskoControlsView::writeRate);
        rateSlider_ = rate.slider;
        rateField_ = rate.field;
        const FaceFollowRow scale = addFaceFollowRow(tr("Scale"), &VeskoControlsView::writeScale);
        scaleSlider_ = scale.slider;
        scaleField_ = scale.field;
    }
    refresh();
}

VeskoControlsView::FaceFollowRow VeskoControlsView::addFaceFollowRow(const QString& label,
                                                                     void (VeskoControlsView::*write)(double))
{
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(new QLabel(label, row));
    FaceFollowRow made;
    made.slider = new QSlider(Qt::Horizontal, row);
    made.slider->setAccessibleName(label);
    made.slider->setRange(0, kSliderSteps);
    rowLayout->addWidget(made.slider, 1);
    made.field = new QDoubleSpinBox(row);
    made.field->setDecimals(2);
    made.field->setSingleStep(0.01);
    made.field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    made.field->setMinimumWidth(48);
    // The field takes any number: the write clamps it to the device's bounds.
    made.field->setRange(-1e6, 1e6);
    rowLayout->addWidget(made.field);
    layout_->addWidget(row);

    // The write method also identifies the row: it decides which bounds and which current value
    // the slider uses.
    const bool isRate = write == &VeskoControlsView::writeRate;
    connect(made.slider, &QSlider::valueChanged, this, [this, write, isRate](int position) {
        if (refreshing_) return;
        const FaceFollow* follow = faceFollowOf(camera_);
        if (!follow) return;
        const BoundedRange range = isRate ? BoundedRange::between(follow->minRate, follow->maxRate)
                                          : BoundedRange::between(follow->minScale, follow->maxScale);
        // With bounds 0 and 2, position 250 gives 0 + 2 * 250 / 1000 = 0.5.
        const double value = range.lower + (range.upper - range.lower) * double(position) / kSliderSteps;
        if (undoManager_) {
            // Taken before the write replaces it. Undo goes through the same write method, so the
            // old value is clamped and sent too; once the panel is gone, the undo does nothing.
            const double previous = isRate ? follow->rate : follow->scale;
            QPointer<VeskoControlsView> self(this);
            undoManager_->registerUndo([self, write, previous] {
                if (self) (self->*write)(previous);
            });
        }
        (this->*write)(value);
    });
    // `editingFinished` comes on Enter or loss of focus, so half-typed numbers are not sent.
    connect(made.field, &QDoubleSpinBox::editingFinished, this, [this, write, field = made.field] {
        if (!refreshing_) (this->*write)(field->value());
    });
    return made;
}

void VeskoControlsView::refresh()
{
    for (VeskoControlView* row : rows_) row->refresh();
    if (!faceFollow_) return;
    const FaceFollow* follow = faceFollowOf(camera_);
    refreshing_ = true;
    faceFollow_->setChecked(follow && follow->enabled);
    // The slider gets the clamped value as a rounded step: 0.5 in a range of 0 to 2 lands on 250.
    // A range without width gives 0 rather than a division by zero. The field shows the value
    // unclamped.
    const auto place = [](QSlider* slider, QDoubleSpinBox* field, BoundedRange range, float value) {
        const float clamped = range.clamp(value);
        slider->setValue(range.upper > range.lower
                             ? int(std::lround((clamped - range.lower) / (range.upper - range.lower) * kSliderSteps))
                             : 0);
        field->setValue(value);
    };
    place(rateSlider_, rateField_, follow ? BoundedRange::between(follow->minRate, follow->maxRate) : BoundedRange{},
          follow ? follow->rate : 0.1f);
    place(scaleSlider_, scaleField_, follow ? BoundedRange::between(follow->minScale, follow->maxScale) : BoundedRange{},
          follow ? follow->scale : 0.2f);
    refreshing_ = false;
}

void VeskoControlsView::writeFaceFollowEnabled(bool enabled)
{
    // `changeSettings` takes the whole settings object, so one member is changed in a copy of the
    // current one and the rest go along as they were.
    std::optional<VeskoSettings> settings = camera_.settings.get();
    if (!settings || !settings->faceFollow) return;   // nothing to send once the device dropped them
    settings->faceFollow->enabled = enabled;
    camera_.changeSettings(*settings);
}

void VeskoControlsView::writeRate(double value)
{
    std::optional<VeskoSettings> settings = camera_.settings.get();
    if (!settings || !settings->faceFollow) return;
    FaceFollow& follow = *settings->faceFollow;
    // The bounds come from the same copy: with limits 0 and 1, a typed 1.7 becomes 1.
    follow.rate = BoundedRange::between(follow.minRate, follow.maxRate).clamp(float(value));
    camera_.changeSettings(*settings);
}

void VeskoControlsView::writeScale(double value)
{
    std::optional<VeskoSettings> settings = camera_.settings.get();
    if (!settings || !settings->faceFollow) return;
    FaceFollow& follow = *settings->faceFollow;
    follow.scale = BoundedRange::between(follow.minScale, follow.maxScale).clamp(float(value));
    camera_.changeSettings(*settings);
}

} // namespace vantle
