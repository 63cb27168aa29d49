// The desktop teleprompter view, the content of the floating teleprompter window, never
// smaller than 540 x 304. It shows the teleprompter's caption text in large light type,
// following every change; while the HUD's background shows the program feed, the program
// tile (which carries the caption itself) takes its place. Below stand an optional prompt and the control row,
// which ends with the recording controls of program output; the dashboard adds its own
// controls in front of those, a background under the row and an overlay centred on top.
// The caption and the row's empty stretch let every click through to the window, which
// drags on any press.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QSpacerItem;

namespace vantle {

class DesktopHUDBackground;
class HUDService;

class DesktopHUD : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 540;
    static constexpr int minimumHeight = 304;

    // Over the shared teleprompter text service and the installed background.
    explicit DesktopHUD(QWidget* parent = nullptr);
    DesktopHUD(HUDService& hudService, DesktopHUDBackground* background, QWidget* parent = nullptr);
    DesktopHUD(HUDService& hudService, QWidget* parent = nullptr);

    // The caption as written, its inline Markdown shown as styling.
    const QString& captionText() const { return captionText_; }
    QLabel* caption() const { return caption_; }
    // The program tile while the background shows the program feed; none otherwise.
    QWidget* programTile() const { return tile_; }
    // The recording controls; none while program output has not installed them.
    QWidget* recordingControls() const { return recordingControls_; }
    // Puts the movable teleprompter text box in the caption's place while the window is
    // transparent; the HUD owns it. Until one is set, the plain caption shows.
    void setTextBox(QWidget* box);
    QWidget* textBox() const { return textBox_; }

    // The bottom row; its controls are added in order, in front of the recording controls.
    QWidget* controlRow() const { return controlRow_; }
    void addControl(QWidget* control);
    // Drawn under the control row, filling it; the HUD owns it.
    void setControlRowBackground(QWidget* background);
    // Shown between the content and the control row (none takes it out); the HUD owns it.
    void setPrompt(QWidget* prompt);
    QWidget* prompt() const { return prompt_; }
    // In the top-leading corner, above everything, with the content starting below it;
    // the HUD owns it.
    void setCornerControl(QWidget* control);
    QWidget* cornerControl() const { return cornerControl_; }
    // Centred over the whole HUD at its preferred size, above everything; the HUD owns it.
    void setOverlay(QWidget* overlay);
    QWidget* overlay() const { return overlay_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void backgroundChanged();
    void setCaption(const QString& text);
    void placeOverlay();
    void placeCornerControl();

    QLabel* caption_;
    QString captionText_;
    QSpacerItem* topSpace_;
    QSpacerItem* bottomSpace_;
    QPointer<DesktopHUDBackground> background_;
    QPointer<QWidget> tile_;
    QPointer<QWidget> textBox_;
    QWidget* controlRow_;
    QWidget* recordingControls_;
    QPointer<QWidget> rowBackground_;
    QPointer<QWidget> prompt_;
    QPointer<QWidget> overlay_;
    QPointer<QWidget> cornerControl_;
    int addedControls_ = 0;
};

} // namespace vantle
