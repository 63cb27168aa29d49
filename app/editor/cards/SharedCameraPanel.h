// The inspector's panel for a card's second camera: under "Second Camera" the camera
// picker of the card and, while the card's camera is an active webcam-app camera, that
// camera's presets and remote controls, whose values stay with this card. Coming on
// screen it activates the card's camera so its controls can show. Main thread.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace vantle {

class Card;
class Presentation;
class Settings;
class TarquelleDoc;
class VeskoControlsView;
class VeskoPresetsList;
class VideoSourceSelector;
class VideoSources;

class SharedCameraPanel : public QWidget {
    Q_OBJECT
public:
    SharedCameraPanel(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, VideoSources& videoSourcesState,
                      Presentation& presentation, Settings& settings, QWidget* parent = nullptr);

    // Whether the card is the one being presented.
    bool currentlyPresented() const;

    QLabel* heading() const { return heading_; }
    VideoSourceSelector* selector() const { return selector_; }
    // Null unless the card's camera is an active webcam-app camera.
    VeskoPresetsList* presetsList() const { return presets_; }
    VeskoControlsView* controlsView() const { return controls_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildSelector();
    void rebuildControls();

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    VideoSources& sources_;
    Presentation& presentation_;
    Settings& settings_;
    QLabel* heading_;
    VideoSourceSelector* selector_ = nullptr;
    bool selectorPresented_ = false;
    QWidget* controlsBox_;
    VeskoPresetsList* presets_ = nullptr;
    VeskoControlsView* controls_ = nullptr;
    QString controlsFor_;   // the camera the controls were made for
};

} // namespace vantle
