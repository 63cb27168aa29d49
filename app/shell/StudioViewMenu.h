// The View menu's studio items (sources, audio, demo mode) for the focused document.
// Presentation control fills them in.
#pragma once

#include <QObject>

class QMenu;

namespace vantle {

class AudioState;
class FocusedDocument;
class Settings;
class VideoSourcesState;

class StudioViewMenu : public QObject {
    Q_OBJECT
public:
    StudioViewMenu(AudioState& audioState, VideoSourcesState& videoSourcesState, Settings& settings,
                   FocusedDocument& document, QObject* parent = nullptr);

    // Adds this set's items to `menu` at its end.
    void addItems(QMenu* menu);

private:
    AudioState& audioState_;
    VideoSourcesState& videoSourcesState_;
    Settings& settings_;
    FocusedDocument& document_;
};

} // namespace vantle
