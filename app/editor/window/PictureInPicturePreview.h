// The round camera bubble of a card's preview: the main camera, fully visible while the
// card's picture-in-picture is on and nearly invisible (opacity 0.001) while it is off.
// A click switches the card's picture-in-picture with undo on the window's undo manager;
// while the pointer is over it a dashed circle and "Click to toggle picture-in-picture"
// show. Main thread.
#pragma once

#include "platform/core/UndoManager.h"

#include <QAbstractButton>
#include <QPointer>

#include <memory>

class QPainter;

namespace vantle {

class Card;
class MainCameraFeed;
class PaintedLayer;
class VideoSourcesState;

class PictureInPicturePreview : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double offOpacity = 0.001;

    // `undoManager` may be null: the toggle is then not undoable.
    PictureInPicturePreview(double size, std::shared_ptr<Card> card, VideoSourcesState& videoSourcesState,
                            UndoManager* undoManager, QWidget* parent = nullptr);

    double diameter() const { return size_; }
    void setDiameter(double size);
    bool hovering() const { return hovering_; }
    double opacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void toggle();
    void placeCamera();
    void paintHoverMarks(QPainter& painter);

    double size_;
    std::shared_ptr<Card> card_;
    VideoSourcesState& videoSourcesState_;
    QPointer<UndoManager> undoManager_;
    bool hovering_ = false;
    MainCameraFeed* feed_;
    PaintedLayer* hoverMarks_;
};

} // namespace vantle
