// Puts the rich card text editor into every card row the program builds (through the
// card list's editor factory) and a first-responder proxy into every card list. The
// program's composition installs both at start-up.
#pragma once

namespace vantle {

class CardTextEditorInstaller {
public:
    static void install();
    static void uninstall();
};

} // namespace vantle
