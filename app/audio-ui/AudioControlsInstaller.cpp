#include "app/audio-ui/AudioControlsInstaller.h"

#include "app/audio-ui/AudioControlPanel.h"
#include "app/audio-ui/AudioMeter.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/views/AudioPad.h"

namespace vantle {

void AudioControlsInstaller::install()
{
    AudioPad::setRouterViews(
        {[](const std::shared_ptr<AudioRouter>& router, QWidget* parent) -> QWidget* {
             return new AudioMeter(router, parent);
         },
         [](const std::shared_ptr<AudioRouter>& router, QWidget* anchor) { AudioControlPanel::popUp(router, anchor); }});
}

void AudioControlsInstaller::uninstall() { AudioPad::setRouterViews({}); }

} // namespace vantle
