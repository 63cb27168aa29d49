// The desktop teleprompter view, the content of the floating teleprompter window. It
// shows the teleprompter's caption text in large light type, following every change;
// while the HUD's background shows the program feed, the program tile (which carries the
// caption itself) takes its place. Below stands the control row with the recording
// controls of program output. The caption lets every click through to the window, which
// drags on any press.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace vantle {

class DesktopHUDBackground;
class HUDService;

class DesktopHUD : public QWidget {
    Q_OBJECT
public:
    // Over the shared teleprompter text service and the installed background.
    explicit DesktopHUD(QWidget* parent = nullptr);
    DesktopHUD(HUDService& hudService, DesktopHUDBackground* background, QWidget* parent = nullptr);
    DesktopHUD(HUDService& hudService, QWidget* parent = nullptr);

    QString captionText() const;
    QLabel* caption() const { return caption_; }
    // The program tile while the background shows the program feed; none otherwise.
    QWidget* programTile() const { return tile_; }
    // The recording controls; none while program output has not installed them.
    QWidget* recordingControls() const { return recordingControls_; }
    // Puts the movable teleprompter text box in the caption's place while the window is
    // transparent; the HUD owns it. Until one is set, the plain caption shows.
    void setTextBox(QWidget* box);
    QWidget* textBox() const { return textBox_; }

private:
    void backgroundChanged();

    QLabel* caption_;
    QPointer<DesktopHUDBackground> background_;
    QPointer<QWidget> tile_;
    QPointer<QWidget> textBox_;
    QWidget* recordingControls_;
};

} // namespace vantle
