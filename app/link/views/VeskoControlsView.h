// The panel of a webcam-app camera's controls: a row per control the device advertised
// (a busy bar until it has advertised any), then, when the device reported face-follow
// settings, the face-follow switch with its rate and scale. Face-follow changes go to
// the device in its settings and are kept only in the camera's copy of them. Follows the
// camera's published changes; main thread only.
#pragma once

#include "app/model/ControlValueOrigin.h"

#include "app/model/Card.h"
#include "platform/core/UndoManager.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QProgressBar;
class QSlider;
class QVBoxLayout;

namespace vantle {

class VeskoCameraControls;
class VeskoControlView;

class VeskoControlsView : public QWidget {
    Q_OBJECT
public:
    // `cameraName` names the camera source that keeps changes made outside a card;
    // `card` (the card being edited) and `undoManager` may be null.
    VeskoControlsView(VeskoCameraControls& camera, QString cameraName, ControlValueOrigin origin, Card* card = nullptr,
                      UndoManager* undoManager = nullptr, QWidget* parent = nullptr);

    const std::vector<VeskoControlView*>& rows() const { return rows_; }
    QProgressBar* busyBar() const { return busy_; }
    QCheckBox* faceFollowSwitch() const { return faceFollow_; }
    QDoubleSpinBox* rateField() const { return rateField_; }
    QDoubleSpinBox* scaleField() const { return scaleField_; }

    // What writing a face-follow rate or scale of `value` does: clamped to the device's
    // own bounds, stored in the camera's settings and sent to the device.
    void writeRate(double value);
    void writeScale(double value);
    void writeFaceFollowEnabled(bool enabled);

private:
    struct FaceFollowRow {
        QSlider* slider = nullptr;
        QDoubleSpinBox* field = nullptr;
    };

    void rebuild();
    void refresh();
    FaceFollowRow addFaceFollowRow(const QString& label, void (VeskoControlsView::*write)(double));

    VeskoCameraControls& camera_;
    QString cameraName_;
    ControlValueOrigin origin_;
    QPointer<Card> card_;
    QPointer<UndoManager> undoManager_;
    QVBoxLayout* layout_ = nullptr;
    QProgressBar* busy_ = nullptr;
    std::vector<VeskoControlView*> rows_;
    QWidget* faceFollowSection_ = nullptr;
    QCheckBox* faceFollow_ = nullptr;
    QSlider* rateSlider_ = nullptr;
    QDoubleSpinBox* rateField_ = nullptr;
    QSlider* scaleSlider_ = nullptr;
    QDoubleSpinBox* scaleField_ = nullptr;
    QStringList builtIds_;
    bool builtFaceFollow_ = false;
    bool refreshing_ = false;
};

} // namespace vantle
