// The movable, resizable box of teleprompter text in the desktop teleprompter window. It
// shows the live card's caption (or, until a card is live, a one-time introduction with a
// "Got It" button) at the stored text size on a vibrancy background. While the pointer is
// over it the box grows to its full width and shows a heading, two text-size buttons and
// a width handle. Dragging the box moves it; dragging the handle resizes it; both follow
// the pointer in global coordinates, so a mirrored host moves it the way the hand moves.
//
// The widget is a stage the size of its host's area: the box sits at the stage's centre
// displaced by `offset` but kept on the stage (a box taller than the stage is cut at its
// bottom, one wider narrowed to it), and presses outside the box fall through to the host. Width and
// position live in the host's stored settings, reached through bindings; the text size
// ("desktopHUDFontSize") and the dismissed flag ("dismissed-teleprompter-intro") live in
// the given store, and every view on those keys follows a change at once. Main thread only.
#pragma once

#include "app/shell/AppStorage.h"
#include "app/shell/Binding.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QToolButton;

namespace vantle {

class Defaults;
class HUDService;
class TeleprompterTextView;
class VibrantView;

class TeleprompterTextOverlay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal hoverProgress READ hoverProgress WRITE setHoverProgress)
public:
    static const QString introduction;

    TeleprompterTextOverlay(HUDService& hudService, Binding<double> maxWidth, Binding<double> savedOffsetX,
                            Binding<double> savedOffsetY, int defaultFontSize, Defaults& store,
                            QWidget* parent = nullptr);
    ~TeleprompterTextOverlay() override;

    // View state, for the host and for tests.
    QSizeF offset() const { return offset_; }
    QSizeF lastOffset() const { return lastOffset_; }
    bool hovering() const { return hovering_; }
    double widthWhenDragBegan() const { return widthWhenDragBegan_; }
    int fontSize() const { return fontSize_.get(); }
    bool dismissed() const { return dismissed_.get(); }

    // The parts.
    QWidget* frame() const { return frame_; }         // the fixed-width frame that moves
    VibrantView* box() const { return box_; }         // the visible box
    TeleprompterTextView* text() const { return text_; }
    QPushButton* gotItButton() const { return gotIt_; }
    QWidget* heading() const { return heading_; }
    QWidget* fontSizeControls() const { return fontControls_; }
    QToolButton* increaseButton() const { return increase_; }
    QToolButton* decreaseButton() const { return decrease_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    QWidget* widthHandle() const { return handle_; }

    // Sets the hover state at once (the pointer's enter and leave animate it).
    void setHovering(bool hovering);
    // Reads the stored settings and the caption again and lays the box out.
    void refresh();

    qreal hoverProgress() const { return hoverProgress_; }
    void setHoverProgress(qreal progress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A drag that has passed its minimum distance of one point.
    struct Drag {
        QPointF pressGlobal;
        bool started = false;
    };

    bool frameEvent(QEvent* event);
    bool handleEvent(QEvent* event);
    void placeFrame();
    void updateColumn();
    void resetPosition();
    void restorePosition();
    void popCursor();
    static std::optional<QSizeF> dragTranslation(Drag& drag, const QPointF& global);
    // The visible box's width now: its text's between hover states, maxWidth on hover.
    double boxWidth(double maxWidth) const;

    HUDService& hudService_;
    QString caption_;   // the caption as last published
    Binding<double> maxWidth_;
    Binding<double> savedOffsetX_;
    Binding<double> savedOffsetY_;
    AppStorage<bool> dismissed_;
    AppStorage<int> fontSize_;

    double widthWhenDragBegan_ = 0;
    QSizeF lastOffset_;
    QSizeF offset_;
    bool hovering_ = false;
    qreal hoverProgress_ = 0;
    std::optional<Drag> moveDrag_;
    std::optional<Drag> resizeDrag_;
    bool cursorPushed_ = false;

    QWidget* frame_;
    VibrantView* box_;
    QWidget* heading_;
    TeleprompterTextView* text_;
    QPushButton* gotIt_;
    QWidget* fontControls_;
    QToolButton* increase_;
    QToolButton* decrease_;
    QLabel* sizeLabel_;
    QWidget* handle_;
    QLabel* handleLabel_;
    QPropertyAnimation* hoverAnimation_;
};

} // namespace vantle
