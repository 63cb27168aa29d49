// The content of the menu-bar item's popover: the compact navigation bar of the live (or
// last registered) document and the recording controls, and under them the presenting
// dashboard in its compact style, all in a column 200 pixels wide. While the popover is
// closed it holds nothing, so nothing in it is laid out or kept up to date.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <QScrollArea>
#include <QWidget>

namespace vantle {

class AppState;
class Presentation;
class TarquelleDoc;

class StatusBarMenu : public QWidget {
    Q_OBJECT
public:
    StatusBarMenu(AppState& appState, Presentation& presentation, QWidget* parent = nullptr);

    // The navigation bar shown, none without a document; the recording controls, none
    // until program output installed them.
    QWidget* navigationBar() const { return navigationBar_; }
    QWidget* recordingControls() const { return recordingControls_; }
    // The dashboard shown, none until the presenting views installed its maker.
    QWidget* dashboard() const { return dashboard_; }
    bool isEmpty() const { return !content_; }

    // The presenting dashboard is made above the shell; its views install the maker at
    // start-up and an empty one takes it out again. Popovers opened later show it.
    using DashboardMaker = std::function<QWidget*(QWidget* parent)>;
    static void setDashboardMaker(DashboardMaker maker);

private:
    void rebuild(bool visible);
    // The live document, else the one registered last.
    std::shared_ptr<TarquelleDoc> document() const;

    AppState& appState_;
    Presentation& presentation_;
    QPointer<QScrollArea> content_;
    QPointer<QWidget> navigationBar_;
    QPointer<QWidget> recordingControls_;
    QPointer<QWidget> dashboard_;
    std::weak_ptr<TarquelleDoc> shownDocument_;
};

} // namespace vantle
