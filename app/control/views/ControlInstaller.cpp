#include "app/control/views/ControlInstaller.h"

#include "app/control/OSCCommandServer.h"
#include "app/control/OSCTriggerSender.h"
#include "app/control/KeystrokeSender.h"
#include "app/control/StreamDeckLinkListener.h"
#include "app/shell/IsRunningForPreviews.h"
#include "app/shell/LaunchOptions.h"

namespace vantle {

void ControlInstaller::installStreamDeck(StreamDeckLinkListener& streamDeck)
{
    StreamDeckListener::install(&streamDeck);
    // A design-time preview host listens for nothing.
    if (!isRunningForPreviews()) streamDeck.start();
}

void ControlInstaller::uninstallStreamDeck() { StreamDeckListener::install(nullptr); }

void ControlInstaller::install(OSCTriggerSender& oscTriggers, KeystrokeSender& keystrokes, OSCCommandServer& oscServer)
{
    TriggerFiring::install(&oscTriggers);
    KeystrokeSender::install(&keystrokes);
    OSCService::install(&oscServer);
    // A run without services (tests, scripted runs) and a design-time preview listen on nothing.
    if (LaunchOptions::current().servicesEnabled && !isRunningForPreviews()) oscServer.startServer();
}

void ControlInstaller::uninstall()
{
    OSCService::install(nullptr);
    KeystrokeSender::install(nullptr);
    TriggerFiring::install(nullptr);
}

} // namespace vantle
