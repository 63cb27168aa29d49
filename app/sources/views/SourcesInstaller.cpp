/*
 * Registers the caller's three objects with the program's shared access points and later clears
 * those registrations. It passes on pointers and references without taking ownership, so the
 * objects must stay alive until uninstall() has run.
 */
#include "app/sources/views/SourcesInstaller.h"

#include "app/shell/AppleDeviceFrames.h"
#include "app/shell/MoviePlaybackHost.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/views/PresentMenu.h"
#include "app/sources/DeviceFrameCatalogue.h"
#include "app/sources/MoviePlaybackHostImpl.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/views/ContentSharingPicker.h"

namespace vantle {

void SourcesInstaller::install(ScreenCapture& screenCapture, MoviePlaybackHostImpl& movies,
                               DeviceFrameCatalogue& deviceFrames)
{
    ScreenCaptureState::install(&screenCapture);
    ContentSharingPicker::serve(screenCapture);
    ScreenCapture* capture = &screenCapture;
    // The function keeps a plain pointer to the capture, so uninstall() has to replace it before
    // the capture is destroyed.
    PresentMenu::setDisplayNames([capture] { return capture->displayNames(); });
    MoviePlaybackHost::install(&movies);
    AppleDeviceFrames::install(&deviceFrames);
}

// Clears in the reverse order of install(), the screen capture last.
void SourcesInstaller::uninstall()
{
    AppleDeviceFrames::install(nullptr);
    MoviePlaybackHost::install(nullptr);
    PresentMenu::setDisplayNames({});
    ScreenCaptureState::install(nullptr);
}

} // namespace vantle
