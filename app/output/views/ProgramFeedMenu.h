// The "Program Feed" submenu: the switch that sends the feed to the webcam app, the
// device that receives it, and its source (the program picture or a window on screen).
// The source rows alone also make the source menu of a webcam-app device's popover. The
// rows are rebuilt each time a menu opens, and again while it is open whenever the feed
// state or the window list changes; one menu at a time is kept current.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QMenu;

namespace vantle {

class ProgramFeedState;
class ScreenCaptureState;

class ProgramFeedMenu : public QObject {
    Q_OBJECT
public:
    ProgramFeedMenu(ProgramFeedState& programFeedState, ScreenCaptureState& screenCaptureState,
                    QObject* parent = nullptr);

    // Asks screen capture to list the windows on screen again; run each time the menu opens.
    void setRefreshShareableContent(std::function<void()> refresh) { refresh_ = std::move(refresh); }

    ProgramFeedState& programFeedState() const { return programFeedState_; }

    // Clears `menu` and fills it with the rows; keeps it current while it is shown.
    void fill(QMenu* menu);
    // The same with the source rows only.
    void fillSources(QMenu* menu);

private:
    enum class Rows { all, sources };
    void fillWith(QMenu* menu, Rows rows);
    void build(QMenu* menu);
    void addSwitchAndDevices(QMenu* menu);
    void addSources(QMenu* menu);

    ProgramFeedState& programFeedState_;
    ScreenCaptureState& screenCaptureState_;
    std::function<void()> refresh_;
    QPointer<QMenu> shown_;
    Rows shownRows_ = Rows::all;
};

} // namespace vantle
