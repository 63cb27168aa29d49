// The content of the "Output" menu: virtual camera, recording and audio output items.
// Program output fills it in.
#pragma once

#include <QObject>

class QMenu;

namespace vantle {

class AudioState;
class ExtensionState;
class Settings;

class StudioOutputMenu : public QObject {
    Q_OBJECT
public:
    StudioOutputMenu(ExtensionState& extensionState, AudioState& audioState, Settings& settings,
                     QObject* parent = nullptr);

    // Adds this set's items to `menu` at its end.
    void addItems(QMenu* menu);

private:
    ExtensionState& extensionState_;
    AudioState& audioState_;
    Settings& settings_;
};

} // namespace vantle
