// The floating teleprompter window: a frameless, nearly transparent window above the
// others that can be dragged from anywhere and darkens while the pointer is over it, so
// it can be laid over a hardware teleprompter's display. It never takes the keyboard
// focus, so the presenter keeps typing into their other applications. Without a compositor the
// transparency shows as black.
#pragma once

#include "app/shell/AppStorage.h"

#include <QColor>
#include <QWidget>

class QSizeGrip;
class QToolButton;

namespace vantle {

class TeleprompterWindow : public QWidget {
    Q_OBJECT
public:
    explicit TeleprompterWindow(QWidget* parent = nullptr);

    // Nearly transparent at rest (so it still takes the pointer), half-dark black while
    // the pointer is over it.
    static QColor restingBackground() { return QColor::fromRgbF(1, 1, 1, 0.001f); }
    static QColor idleBackground() { return QColor::fromRgbF(0, 0, 0, 0.001f); }
    static QColor hoverBackground() { return QColor::fromRgbF(0, 0, 0, 0.5f); }
    const QColor& backgroundColor() const { return background_; }

    // Replaces the content (the desktop teleprompter view); the window owns it.
    void setContentView(QWidget* content);
    QWidget* contentView() const { return content_; }
    // Shown while the pointer is over the window, in the top corner the content leaves
    // free: the teleprompter's mode picker sits in the top leading one, or in the top
    // trailing one while the teleprompter is mirrored ("flipDesktopHUD").
    QToolButton* closeButton() const { return closeButton_; }

signals:
    // The window is about to close; its frame is already saved.
    void windowWillClose();
    // The window was moved or resized by the user or the window manager.
    void frameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBackgroundColor(const QColor& color);
    void placeControls();

    QColor background_ = restingBackground();
    QWidget* content_ = nullptr;
    QToolButton* closeButton_;
    QSizeGrip* sizeGrip_;
    AppStorage<bool> mirrored_;
};

} // namespace vantle
