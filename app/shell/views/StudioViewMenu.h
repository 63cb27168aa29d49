// The studio's entries of the View menu: for the focused document the camera switch and
// the cameras that may be shown; always the demo-mode switch and the choice of the camera
// that feeds the companion iPad app during demo mode. They hold no state of their own:
// each entry shows and changes the document's configuration, the shared settings or the
// video sources.
#pragma once

#include "app/shell/Settings.h"
#include "app/shell/SourceSelection.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace vantle {

class FocusedDocument;
class TarquelleDocConfiguration;
class VideoSourcesState;

class StudioViewMenu : public QObject {
    Q_OBJECT
public:
    StudioViewMenu(VideoSourcesState& videoSourcesState, Settings& settings, FocusedDocument& document,
                   QObject* parent = nullptr);
    ~StudioViewMenu() override;

    // Adds this set's items to `menu` at its end.
    void addItems(QMenu* menu);

    // The entries, once added: the focused document's (present only while a document
    // window has focus), then the ones always there.
    QAction* camera() const { return camera_; }
    // The disabled row under the camera switch, shown while no camera was found.
    QAction* noCamera() const { return noCamera_; }
    QMenu* cameras() const { return cameras_; }
    QAction* demoMode() const { return demoMode_; }
    QMenu* demoModeFeed() const { return demoModeFeed_; }

    // Whether the source shows in the camera lists: not hidden by its configuration; a
    // source without one is shown.
    static bool isShown(const Settings::Sources& sources, const SourceSelection& source);
    // Shows or hides the source: tells the settings' observers, changes the source's
    // configuration when it has one, and saves the configurations in any case.
    static void setShown(Settings& settings, const SourceSelection& source, bool shown);

    // Brings the entries up to date; runs on every change of what they show.
    void refresh();

private:
    void observe(const std::shared_ptr<TarquelleDocConfiguration>& configuration);
    void rebuildCameras(const std::vector<SourceSelection>& sources);
    void rebuildDemoModeFeed(const std::vector<SourceSelection>& sources);

    VideoSourcesState& videoSourcesState_;
    Settings& settings_;
    FocusedDocument& document_;
    std::weak_ptr<TarquelleDocConfiguration> observed_;
    QMetaObject::Connection configurationConnection_;

    QAction* camera_ = nullptr;
    QAction* noCamera_ = nullptr;
    QAction* documentSeparator_ = nullptr;
    QMenu* cameras_ = nullptr;
    QAction* separator_ = nullptr;
    QAction* demoMode_ = nullptr;
    QMenu* demoModeFeed_ = nullptr;
};

} // namespace vantle
