// The strip beside the program preview's "LIVE" badge that tells where the teleprompter
// text goes: to the first connected webcam-app camera, or, while neither the floating
// window nor a camera shows it, the caption text itself in a scroll view as tall as the
// text. While the floating window is closed it offers to open it.
#pragma once

#include <QRectF>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace vantle {

class HUDService;
class VeskoServer;
class WindowState;

class TeleprompterStatusBar : public QWidget {
    Q_OBJECT
public:
    // Over the shared window state, webcam-app listener and teleprompter text.
    explicit TeleprompterStatusBar(QWidget* parent = nullptr);
    TeleprompterStatusBar(WindowState& windowState, VeskoServer& veskoServer, HUDService& hudService,
                          QWidget* parent = nullptr);

    // Shows the state as it is now; called on every change of the observed objects, and
    // by the owner when webcam-app cameras come or go.
    void refresh();

    // The parts, for the owner's layout and for tests.
    QWidget* cameraRow() const { return cameraRow_; }
    QLabel* cameraIcon() const { return cameraIcon_; }
    QLabel* cameraText() const { return cameraText_; }
    QScrollArea* captionScrollView() const { return captionScroll_; }
    QLabel* caption() const { return caption_; }
    QPushButton* showTeleprompterButton() const { return showButton_; }
    // The last measured frame of the caption text.
    const QRectF& textHeight() const { return textHeight_; }
    // The symbol the camera row shows: the camera's selected source's, or "checkmark".
    const QString& cameraSymbol() const { return cameraSymbol_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measureCaption();
    void setCaption(const QString& text);

    WindowState& windowState_;
    VeskoServer& veskoServer_;
    QWidget* cameraRow_;
    QLabel* cameraIcon_;
    QLabel* cameraText_;
    QScrollArea* captionScroll_;
    QLabel* caption_;
    QPushButton* showButton_;
    QRectF textHeight_;
    QString cameraSymbol_;
};

} // namespace vantle
