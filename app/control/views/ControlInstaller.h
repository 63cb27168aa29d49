// Puts the remote controls into the running program: the Stream Deck plug-in's link, whose
// keys show the program's state and whose commands run here; the card triggers' OSC
// messages and keystrokes; and the OSC remote control, which listens from launch on the
// port the settings name. The composition root makes them, calls each install step once at
// start and the uninstall steps when it takes the program apart. Main thread.
#pragma once

namespace vantle {

class OSCCommandServer;
class OSCTriggerSender;
class StreamDeckLinkListener;
class KeystrokeSender;

struct ControlInstaller {
    static void installStreamDeck(StreamDeckLinkListener& streamDeck);
    static void uninstallStreamDeck();
    static void install(OSCTriggerSender& oscTriggers, KeystrokeSender& keystrokes, OSCCommandServer& oscServer);
    static void uninstall();
};

} // namespace vantle
