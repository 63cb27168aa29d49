// Puts the deck editor into the running program: the card editor's views, the document
// windows that open on the deck editor (the Card and Slides menus act on it), their
// inspector column, the rich card text editor, the landing's template tiles, the movie
// imports' question and conversion, the triggers list and the inspector's video drop zone
// and slide layout button. The composition root calls install() once at start and
// uninstall() when it takes the program apart. Main thread.
#pragma once

namespace vantle {

struct EditorInstaller {
    static void install();
    static void uninstall();
};

} // namespace vantle
