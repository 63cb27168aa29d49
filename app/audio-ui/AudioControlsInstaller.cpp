/*
 * Connects the audio pads to the widgets of this folder by handing AudioPad a set of factory
 * functions, so the pad code calls these instead of naming the widget classes itself.
 */
#include "app/audio-ui/AudioControlsInstaller.h"

#include "app/audio-ui/AudioControlPanel.h"
#include "app/audio-ui/AudioInputControlPad.h"
#include "app/audio-ui/AudioMeter.h"
#include "app/audio/views/AudioPad.h"
#include "app/audio/views/PadButton.h"

namespace vantle {

void AudioControlsInstaller::install()
{
    // The factories are matched by position: inline meter, control panel, input tile.
    AudioPad::setRouterViews(
        {[](const std::shared_ptr<AudioRoutable>& router, QWidget* parent) -> QWidget* {
             return new AudioMeter(router, parent);
         },
         [](const std::shared_ptr<AudioRoutable>& router, QWidget* anchor) -> QWidget* {
             return AudioControlPanel::popUp(router, anchor);
         },
         [](AudioPad::InputTile tile, QWidget* parent) -> AudioPad::MadeTile {
             // The tile arrives by value, so moving its members out empties only this call's copy.
             // The pad is returned with its own header and body.
             auto* pad = new AudioInputControlPad(std::move(tile.name), std::move(tile.details), tile.monitoringEnabled,
                                                  std::move(tile.muted), std::move(tile.open), std::move(tile.meter),
                                                  tile.accessory, parent);
             return {pad, pad->header(), pad->body()};
         }});
}

// Replaces the installed factories with an empty set.
void AudioControlsInstaller::uninstall() { AudioPad::setRouterViews({}); }

} // namespace vantle
