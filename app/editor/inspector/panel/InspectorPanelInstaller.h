// Puts the inspector into every document window opened afterwards: its column and its
// toolbar buttons (the window reaches them through InspectorViewMakers). The composition
// root installs it before the first window is made and uninstalls it when its parts go.
#pragma once

namespace vantle {

class InspectorPanelInstaller {
public:
    static void install();
    static void uninstall();
};

} // namespace vantle
