// The program feed as a webcam-app device's popover shows it: the switch that sends the
// feed to the webcam app, and a menu titled with the feed's source name ("virtual-camera",
// a window stream's name, or nothing) that chooses the source among the program picture
// and the windows on screen. Both are the program's single feed settings, the same in
// every popover and in the Output menu, whose source rows the menu shares. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QMenu;
class QPushButton;

namespace vantle {

class ProgramFeedMenu;
class ProgramFeedState;

class ProgramFeedControls : public QWidget {
    Q_OBJECT
public:
    explicit ProgramFeedControls(ProgramFeedMenu& menu, QWidget* parent = nullptr);

    QCheckBox* sendSwitch() const { return send_; }
    QPushButton* sourceButton() const { return source_; }
    QMenu* sourceMenu() const { return menu_; }

private:
    void refresh();

    ProgramFeedState& state_;
    QCheckBox* send_ = nullptr;
    QPushButton* source_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace vantle
