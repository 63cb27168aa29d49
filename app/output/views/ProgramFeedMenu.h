// The "Program Feed" submenu: the switch that sends the feed to the webcam app, the
// device that receives it, and its source (the program picture or a window on screen).
// The rows are rebuilt each time the submenu opens, and again while it is open whenever
// the feed state or the window list changes.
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

    // Clears `menu` and fills it with the rows; keeps it current while it is shown.
    void fill(QMenu* menu);

private:
    void build(QMenu* menu);

    ProgramFeedState& programFeedState_;
    ScreenCaptureState& screenCaptureState_;
    std::function<void()> refresh_;
    QPointer<QMenu> shown_;
};

} // namespace vantle
