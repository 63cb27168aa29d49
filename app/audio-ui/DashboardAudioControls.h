// The audio cell of the presenting dashboard: the microphone picker while no source is
// selected, a grid of input tiles (one per source of the mix, three columns when the
// cell is wider than 288 pixels, else two) and the button that adds a source, stacked
// and as high as they are. Follows the audio state. Main thread.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace vantle {

class AddAudioSourceButton;
class AudioInputsView;
class AudioOutputsView;
class AudioState;
class PickMicButton;
class ScreenCaptureState;

class DashboardAudioControls : public QWidget {
    Q_OBJECT
public:
    static constexpr int threeColumnsAbove = 288;

    DashboardAudioControls(AudioState& audioState, ScreenCaptureState& screenCaptureState, QWidget* parent = nullptr);

    // The grid's column count for a cell width.
    static int columnCount(int width) { return width > threeColumnsAbove ? 3 : 2; }

    AudioOutputsView* outputs() const { return outputs_; }
    PickMicButton* picker() const { return picker_; }
    AudioInputsView* inputs() const { return inputs_; }
    AddAudioSourceButton* addButton() const { return add_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshPicker();

    AudioState& audioState_;
    QVBoxLayout* column_;
    AudioOutputsView* outputs_;
    PickMicButton* picker_ = nullptr;
    AudioInputsView* inputs_;
    AddAudioSourceButton* add_;
};

} // namespace vantle
