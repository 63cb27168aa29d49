// The pad of one audio source, over any router (the engine's or a placeholder): it shows
// which source it is, warns when that source can no longer be found, switches mute and
// headphone monitoring on the router, and opens the router's control panel. Side by side
// or stacked it shows a title, the compact meter (while not muted) and the fader; as a
// dashboard tile it is the input tile, dimmed while muted, whose context menu copies the
// router's two command links. Follows the changes of the router, the audio state, the
// screen capture and the movie player.
// Main thread.
#pragma once

#include "app/audio/views/AudioPadLayout.h"
#include "app/shell/Binding.h"

#include <QFrame>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;

namespace vantle {

class AudioRoutable;
class AudioState;
class LUFSMeterable;
class MoviePlaybackHost;
class ScreenCaptureState;

class AudioPad : public QFrame {
    Q_OBJECT
public:
    AudioPad(std::shared_ptr<AudioRoutable> router, AudioPadLayout layout, QWidget* accessory = nullptr,
             QWidget* parent = nullptr);
    ~AudioPad() override;

    const std::shared_ptr<AudioRoutable>& router() const { return router_; }
    AudioPadLayout padLayout() const { return layout_; }
    QWidget* accessory() const { return accessory_; }

    // What the dashboard tile of a source is made from.
    struct InputTile {
        QString name;
        QString details;
        bool monitoringEnabled = false;
        Binding<bool> muted;
        Binding<bool> open;
        std::shared_ptr<const LUFSMeterable> meter;
        QWidget* accessory = nullptr;
    };
    struct MadeTile {
        QWidget* tile = nullptr;
        QAbstractButton* openButton = nullptr;   // flips `open`
        QAbstractButton* muteButton = nullptr;   // flips `muted`
    };
    // The compact meter, the control panel and the dashboard tile come from the audio
    // controls above this library; the composition root installs them, and pads made
    // afterwards show them. openDetails answers the panel it opened (it closes by itself).
    struct RouterViews {
        std::function<QWidget*(const std::shared_ptr<AudioRoutable>& router, QWidget* parent)> meter;
        std::function<QWidget*(const std::shared_ptr<AudioRoutable>& router, QWidget* anchor)> openDetails;
        std::function<MadeTile(InputTile tile, QWidget* parent)> inputTile;
    };
    static void setRouterViews(RouterViews views);

    // The texts of the tile's two copy items.
    static QString copyMutedTitle(const QString& sourceName);
    static QString copyMonitoringTitle(const QString& sourceName);

    // Whether the router's source can still be found: a listed microphone or a kept
    // capture stream of its detail name, or any current movie. Music always counts as found.
    bool sourceFound() const;
    // The symbol standing for the source: its own, or the warning when it is not found.
    QString sourceIconName() const;
    QLabel* sourceIcon() const { return icon_; }

    bool popoverVisible() const { return popoverVisible_; }
    void setPopoverVisible(bool visible);
    QWidget* popover() const { return popover_; }

    // Side by side or stacked: the compact meter (none while muted or not installed),
    // the title, the fader (volume in percent of unity gain).
    QWidget* meter() const { return meter_; }
    QLabel* title() const { return title_; }
    QSlider* fader() const { return fader_; }
    // What opens the control panel: the main button, or the tile's header.
    QAbstractButton* detailsButton() const { return details_; }
    // What flips mute: the mute button, or the tile's body.
    QAbstractButton* muteButton() const { return mute_; }
    // The monitoring button (none on the tile: monitoring is switched in the panel).
    QToolButton* monitorButton() const { return monitor_; }
    // The dashboard tile (pad layout only) and its context menu.
    QWidget* tile() const { return tile_; }
    QMenu* contextMenu();
    // The name of the mute button's symbol: "speaker.slash" while muted, else the volume's.
    QString muteSymbolName() const;
    // Whether the monitoring symbol carries its strike (monitoring off).
    bool monitoringStruck() const;
    double tileOpacity() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void rebuild();
    void refresh();
    void clear();
    void buildRow();
    void buildTile();

    std::shared_ptr<AudioRoutable> router_;
    AudioState& audioState_;
    ScreenCaptureState& screenCaptureState_;
    MoviePlaybackHost& moviePlaybackHost_;
    AudioPadLayout layout_;
    QWidget* accessory_;
    bool popoverVisible_ = false;
    QWidget* popover_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* meter_ = nullptr;
    QSlider* fader_ = nullptr;
    QAbstractButton* details_ = nullptr;
    QAbstractButton* mute_ = nullptr;
    QToolButton* monitor_ = nullptr;
    QWidget* tile_ = nullptr;
    QMenu* menu_ = nullptr;
    bool rebuildQueued_ = false;
};

} // namespace vantle
