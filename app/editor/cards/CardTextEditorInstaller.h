// Puts the rich card text editor into every card row the program builds, through the
// card list's editor factory. The program's composition installs it at start-up.
#pragma once

namespace vantle {

class CardTextEditorInstaller {
public:
    static void install();
    static void uninstall();
};

} // namespace vantle
