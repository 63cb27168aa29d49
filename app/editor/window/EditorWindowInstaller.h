// Puts the document editor into the shell: every document window opened afterwards hosts
// a window root with its deck editor window, the Card menu lists that window's card
// commands, and the Slides menu gets its font commands. The composition root installs it
// before the first window and menu are made, and uninstalls it when the program's parts go.
#pragma once

namespace vantle {

class EditorWindowInstaller {
public:
    static void install();
    static void uninstall();
};

} // namespace vantle
