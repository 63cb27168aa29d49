// One row of a webcam-app camera's controls panel: the control's title, a slider over
// the range the device gave (none when it gave nothing to slide over) and, while the
// control is set by hand, a button that hands it back to the device's automatic mode.
// A change reaches the camera at once, goes to the device tagged with the row's origin,
// and is stored with the card being edited (origin vantle-card with a card) or with the
// camera source's configuration. Main thread only.
#pragma once

#include "app/link/ControlSlider.h"
#include "app/model/ControlValueOrigin.h"
#include "app/model/VideoSourceControlProxy.h"

#include "app/model/Card.h"
#include "platform/core/UndoManager.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QSlider;
class QToolButton;

namespace vantle {

class VeskoCameraControls;

class VeskoControlView : public QWidget {
    Q_OBJECT
public:
    // `cameraName` names the camera source whose configuration keeps the changes; `card`
    // and `undoManager` may be null.
    VeskoControlView(VideoSourceControlProxy control, VeskoCameraControls& camera, QString cameraName,
                     ControlValueOrigin origin, Card* card, UndoManager* undoManager, QWidget* parent = nullptr);

    const VideoSourceControlProxy& control() const { return control_; }

    // The user set the control to `value`.
    void setValue(float value);
    // The user handed the control back to the device.
    void reset();

    // Shows the camera's current value and automatic mode.
    void refresh();

    QSlider* slider() const { return slider_; }
    QToolButton* resetButton() const { return resetButton_; }

private:
    void storeInSource(std::optional<float> value, bool isAuto);
    void storeInCard(float value);
    void sliderMoved(int position);
    float positionToSlider(int position) const;
    int sliderToPosition(float sliderValue) const;

    VideoSourceControlProxy control_;
    ControlSlider range_;
    VeskoCameraControls& camera_;
    QString cameraName_;
    ControlValueOrigin origin_;
    QPointer<Card> card_;
    QPointer<UndoManager> undoManager_;
    QLabel* title_ = nullptr;
    QSlider* slider_ = nullptr;
    QToolButton* resetButton_ = nullptr;
    bool refreshing_ = false;
};

} // namespace vantle
