/*
 * Ties a camera control to a slider row. A user's move goes through sliderMoved(), which registers
 * the undo, to setValue(), which sends the value to the camera and stores it with the card or the
 * source. refresh() goes the other way and sets the slider from the camera's published values,
 * with refreshing_ keeping that write from being taken for a move. Two conversions lie between
 * them: range_ relates camera values to slider values, and the position functions relate those to
 * the slider's whole steps.
 */
#include "app/link/views/VeskoControlView.h"

#include "app/link/VeskoCameraControls.h"
#include "app/link/views/CompanionSymbol.h"
#include "app/model/Card.h"
#include "app/model/SourceSettings.h"
#include "app/model/VeskoSourceSettings.h"
#include "app/shell/Settings.h"
#include "app/shell/SourceConfiguration.h"
#include "app/shell/SourceSelection.h"
#include "platform/core/UndoManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace vantle {

namespace {

// A continuous slider moves in this many steps between its ends.
constexpr int kContinuousSteps = 1000;

// The webcam-app record held by `holder`, made when there is none yet.
std::shared_ptr<VeskoSourceSettings> ensureRecord(Published<std::optional<SourceSettings>>& holder)
{
    // Settings of another kind count as none and are replaced whole, so callers can use the
    // returned record without a null check.
    if (!holder.get() || !holder.get()->veskoSettings())
        holder = SourceSettings::vesko(std::make_shared<VeskoSourceSettings>());
    return holder.get()->veskoSettings();
}

} // namespace

// The card and the undo manager may be null: values then go to the source's settings, and no undo
// is registered.
VeskoControlView::VeskoControlView(VideoSourceControlProxy control, VeskoCameraControls& camera, QString cameraName,
                                   ControlValueOrigin origin, Card* card, UndoManager* undoManager, QWidget* parent)
    : QWidget(parent), control_(std::move(control)), range_(ControlSlider::forControl(control_)), camera_(camera),
      cameraName_(std::move(cameraName)), origin_(origin), card_(card), undoManager_(undoManager)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    setFont(caption);
    title_ = new QLabel(control_.title, this);
    layout->addWidget(title_);
    layout->addStretch();
    // A control that names none the device takes cannot be changed; it shows its title.
    if (range_.kind != ControlSlider::Kind::none && cameraControlFromRawValue(control_.id)) {
        slider_ = new QSlider(Qt::Horizontal, this);
        slider_->setAccessibleName(control_.title);
        if (range_.kind == ControlSlider::Kind::discrete) {
            // A discrete control has one position per choice, so an upper end of 3 gives the four
            // positions 0 to 3.
            slider_->setRange(0, int(range_.upper));
            slider_->setSingleStep(1);
        } else {
            // An empty or reversed range leaves position 0 alone, so the slider cannot move.
            slider_->setRange(0, range_.lower < range_.upper ? kContinuousSteps : 0);
        }
        connect(slider_, &QSlider::valueChanged, this, &VeskoControlView::sliderMoved);
        layout->addWidget(slider_, 1);
    }
    resetButton_ = new QToolButton(this);
    resetButton_->setIcon(CompanionSymbol::icon(QStringLiteral("arrow.counterclockwise")));
    resetButton_->setToolTip(tr("Automatic"));
    resetButton_->setAutoRaise(true);
    connect(resetButton_, &QToolButton::clicked, this, &VeskoControlView::reset);
    layout->addWidget(resetButton_);
    refresh();
}

// With a continuous range of 1 to 5, position 250 gives 1 + 4 * 250 / 1000 = 2, and
// sliderToPosition(2) leads back to 250.
float VeskoControlView::positionToSlider(int position) const
{
    if (range_.kind == ControlSlider::Kind::discrete) return float(position);
    return range_.lower + (range_.upper - range_.lower) * float(position) / float(kContinuousSteps);
}

int VeskoControlView::sliderToPosition(float sliderValue) const
{
    if (range_.kind == ControlSlider::Kind::discrete) return int(sliderValue);
    // Written as a negation so that a NaN bound also ends here, before the division; equal bounds
    // would divide by zero.
    if (!(range_.upper > range_.lower)) return 0;
    // Rounded, since truncation could drop a position by one step after a small floating-point
    // error.
    return int(std::lround((sliderValue - range_.lower) / (range_.upper - range_.lower) * kContinuousSteps));
}

void VeskoControlView::refresh()
{
    const auto& values = camera_.values.get();
    const auto found = values.find(control_.id);
    const std::optional<float> value = found == values.end() ? std::nullopt : std::optional<float>(found->second);
    if (slider_) {
        // setValue() emits valueChanged at once, which calls sliderMoved(). Without the flag, a
        // mere report would be sent back to the camera, stored and registered as an undo.
        refreshing_ = true;
        slider_->setValue(sliderToPosition(range_.positionOf(value)));
        refreshing_ = false;
    }
    const auto& autoValues = camera_.autoValues.get();
    const auto automatic = autoValues.find(control_.id);
    // Shown only when the camera lists an automatic mode for this control and it is off; a control
    // without an entry has nothing to reset to.
    resetButton_->setVisible(automatic != autoValues.end() && !automatic->second);
}

void VeskoControlView::sliderMoved(int position)
{
    if (refreshing_) return;
    const float value = range_.valueAt(positionToSlider(position));
    if (undoManager_) {
        const auto& values = camera_.values.get();
        const auto found = values.find(control_.id);
        // Read before setValue() below changes it. When the camera has no value yet, undo returns
        // to the value of the position the slider takes for a missing one.
        const float previous = found == values.end() ? range_.valueAt(range_.positionOf(std::nullopt)) : found->second;
        QPointer<VeskoControlView> self(this);
        undoManager_->registerUndo([self, previous] {
            // Goes straight to setValue(), past the slider, so the undo also sends and stores the
            // value. The row may have been destroyed by then, hence the guarded pointer.
            if (self) self->setValue(previous);
        });
    }
    setValue(value);
}

void VeskoControlView::setValue(float value)
{
    const std::optional<CameraControl> control = cameraControlFromRawValue(control_.id);
    // Unknown controls and NaN or infinite values stop here, before they reach the camera or the
    // stored settings.
    if (!control || !std::isfinite(value)) return;
    camera_.setValue(*control, value, origin_);
    if (card_ && origin_ == ControlValueOrigin::vantleCard)
        storeInCard(value);
    else
        storeInSource(value, false);
    refresh();
}

void VeskoControlView::storeInCard(float value)
{
    const std::shared_ptr<VeskoSourceSettings> record = ensureRecord(card_->sharedCameraSettings);
    // The value is written inside the record, so the card announces the change itself, before and
    // after the write.
    emit card_->willChange();
    record->storeValue(control_.id, value);
    emit card_->changed();
}

// Automatic mode wins over a value: when isAuto is true, `value` is ignored.
void VeskoControlView::storeInSource(std::optional<float> value, bool isAuto)
{
    Settings& settings = Settings::shared();
    const std::shared_ptr<SourceConfiguration> config = settings.configuration(SourceSelection::veskoCamera(cameraName_));
    const std::shared_ptr<VeskoSourceSettings> record = ensureRecord(config->settings);
    if (isAuto)
        record->storeAutomatic(control_.id);
    else if (value)
        record->storeValue(control_.id, *value);
    settings.saveSources();
}

void VeskoControlView::reset()
{
    const auto& values = camera_.values.get();
    const auto found = values.find(control_.id);
    // Taken before the switch to automatic, after which the camera's value may no longer be the
    // user's.
    const std::optional<float> remembered = found == values.end() ? std::nullopt : std::optional<float>(found->second);
    camera_.setAutomatic(control_.id, true, std::nullopt);
    if (undoManager_) {
        QPointer<VeskoControlView> self(this);
        const QString id = control_.id;
        VeskoCameraControls* camera = &camera_;
        QPointer<VeskoCameraControls> guard(camera);
        // The camera can outlive this row. Undo then still turns automatic off with the remembered
        // value, and a living row also stores that value again through setValue().
        undoManager_->registerUndo([self, guard, id, remembered] {
            if (!guard) return;
            guard->setAutomatic(id, false, remembered);
            if (remembered && self) self->setValue(*remembered);
        });
    }
    // The automatic mode is kept with the source, also for a card's row.
    storeInSource(std::nullopt, true);
    refresh();
}

} // namespace vantle
