// Puts card editing's edit zone into the card rows of every document window (the rows
// reach it through CardEditorViewMakers). The composition root calls install() once the
// production software clients exist, and uninstall() before they go.
#pragma once

namespace vantle {

class OBSWebSocketClient;

class CardEditZoneInstaller {
public:
    // Without an OBS client the zones offer no OBS scene picker.
    static void install(OBSWebSocketClient* obs = nullptr);
    static void uninstall();
};

} // namespace vantle
