// The content of the menu-bar item's popover: the compact navigation bar of the live (or
// last registered) document and the recording controls. While the popover is closed it
// holds nothing, so nothing in it is laid out or kept up to date.
#pragma once

#include <QPointer>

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
    bool isEmpty() const { return !content_; }

private:
    void rebuild(bool visible);
    // The live document, else the one registered last.
    std::shared_ptr<TarquelleDoc> document() const;

    AppState& appState_;
    Presentation& presentation_;
    QPointer<QScrollArea> content_;
    QPointer<QWidget> navigationBar_;
    QPointer<QWidget> recordingControls_;
    std::weak_ptr<TarquelleDoc> shownDocument_;
};

} // namespace vantle
