// The controls of the recording that the application state holds: elapsed time, Finish,
// Show File, and OK or Cancel (asking first while the recording runs, since cancelling
// throws the recording away). A recording that failed for want of the virtual camera
// offers to install it, and records once it is installed.
#pragma once

#include "app/shell/views/RecordingControlsMaker.h"

#include <QWidget>

#include <memory>

class QAbstractButton;
class QDBusConnection;
class QIcon;
class QLabel;
class QMessageBox;
class QPushButton;

namespace vantle::output {

class Recorder;

class RecordingInProgressControls : public QWidget {
    Q_OBJECT
public:
    using LabelStyle = RecordingControlsMaker::LabelStyle;

    RecordingInProgressControls(std::shared_ptr<Recorder> recorder, QWidget* parent = nullptr,
                                LabelStyle style = LabelStyle::titleAndIcon);

    QLabel* timeLabel() const { return time_; }
    QPushButton* finishButton() const { return finish_; }
    QPushButton* revealButton() const { return reveal_; }
    QPushButton* dismissButton() const { return dismiss_; }
    QPushButton* installCameraButton() const { return installCamera_; }
    // The cancel confirmation while it is shown, else nullptr.
    QMessageBox* confirmation() const { return confirmation_; }

    // Shows the file in the desktop's file manager (on the session bus, or `bus`), else
    // opens its folder. Returns at once: the file manager answers later, or not at all.
    static void revealFile(const QString& path);
    static void revealFile(const QString& path, const QDBusConnection& bus);
    // Labels a recording button in `style`. The title stays its tool tip and accessible
    // name; an icon the desktop's theme does not have leaves the title in place, so
    // the button never goes blank.
    static void label(QAbstractButton* button, const QString& title, const QIcon& icon, LabelStyle style);

private:
    void refresh();
    void dismissOrCancel();
    void discard();
    void installCamera();
    void cameraStateChanged();

    std::shared_ptr<Recorder> recorder_;
    const LabelStyle style_;
    QLabel* time_;
    QPushButton* finish_;
    QPushButton* reveal_;
    QPushButton* dismiss_;
    QPushButton* installCamera_;
    QMessageBox* confirmation_ = nullptr;
    bool installing_ = false;   // the camera install was asked for here and has not ended
};

} // namespace vantle::output
