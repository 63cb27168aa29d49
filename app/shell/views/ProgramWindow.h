// The program picture in a borderless 16:9 window of its own, so that the window can be
// shared or captured in a video call. Hovering shows a strip to close the window, pick
// its pixel resolution and toggle full screen; a double click toggles full screen too.
// Program output supplies the picture through ProgramPictureFeed; until it does, and before the first frame, the
// window is black.
#pragma once

#include "app/shell/ProgramPictureFeed.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QPushButton;
class QTimer;
class QToolButton;

namespace vantle {

class ProgramWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize preferredSize{1920, 1080};
    // Where the window's position and size are remembered between launches.
    static constexpr const char* kGeometryKey = "preview-window";

    using Picture = ProgramPictureFeed::Picture;

    explicit ProgramWindow(QWidget* parent = nullptr);
    ~ProgramWindow() override;

    QSize sizeHint() const override { return preferredSize; }

    static const QList<QSize>& availableSizes();
    static QString sizeTitle(QSize size);   // "1920×1080"
    // The window size for a pixel resolution on a screen of that scale (2 without a screen).
    static QSize windowSizeFor(QSize pixels, double scale);

    // The resolution picked in the strip; resizes the hosting window.
    QSize chosenSize() const { return chosenSize_; }
    void choose(QSize pixels);
    void toggleFullScreen();
    bool isHovering() const { return hovering_; }

    // Takes the newest picture now (the window's timer does this at the screen's rate).
    void refresh();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void configureHost();
    void setHovering(bool hovering);
    void updateStrip();
    void saveGeometry();
    bool hostIsFullScreen() const;

    QWidget* host_ = nullptr;
    QWidget* strip_ = nullptr;
    QPushButton* close_ = nullptr;
    QComboBox* resolution_ = nullptr;
    QToolButton* fullScreen_ = nullptr;
    QTimer* timer_ = nullptr;
    QSize chosenSize_ = preferredSize;
    bool hovering_ = false;
    bool watching_ = false;
    std::uint64_t shownSerial_ = 0;
    QImage picture_;
    QPoint dragOffset_;
    bool adjusting_ = false;
};

} // namespace vantle
