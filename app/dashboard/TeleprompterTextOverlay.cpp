/*
 * Lays out, paints and handles the pointer for a box of teleprompter text that floats on a stage.
 * Caption, text size and dismissed flag feed updateColumn(), which sets what each piece shows and
 * whether it is hidden; placeFrame() then measures the pieces that are not hidden and sets all
 * geometry, so it has to run last. Hover progress, from 0 to 1, passes through the same two steps
 * on each animation tick. Pointer events reach the class through an event filter on the frame, the
 * box and the handle, where one drag changes the offset and the other the maximum width.
 */
#include "app/dashboard/TeleprompterTextOverlay.h"

#include "app/dashboard/TeleprompterTextView.h"
#include "app/dashboard/VibrantView.h"
#include "app/shell/HUDService.h"
#include "platform/core/Defaults.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantle {

const QString TeleprompterTextOverlay::introduction = QStringLiteral(
    "This is your teleprompter window. Your cards will be shown for you to read here when you use the pink button to "
    "start your presentation. Preview the Vantle virtual camera or change the source to your virtual camera or video "
    "conference app or make this window transparent and drag it over other windows.");

namespace {

// These two bounds limit what a drag of the handle can store; a width already in the settings is
// used as it is.
constexpr double narrowestBox = 200;
constexpr double widestBox = 1200;
constexpr int sidePadding = 24 + 16;   // the column's own 24 plus the box's 16
constexpr int edgePadding = 16;
constexpr int hoverMinimumHeight = 80;
constexpr int handleWidth = 10;
constexpr int columnSpacing = 6;

// Doubles in trace lines read as the platform printed them: 500.0, 512.5.
std::string traceNumber(double value)
{
    // Whole numbers get one forced decimal, so 500 prints as 500.0, while 512.5 takes the line
    // below and keeps its digits. Values from 1e15 up also go below, where they may print with an
    // exponent.
    if (value == std::trunc(value) && std::abs(value) < 1e15) return QString::number(value, 'f', 1).toStdString();
    return QString::number(value, 'g', 15).toStdString();
}

QToolButton* letterButton(const QString& tip, qreal scale, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("A"));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    button->setFont(font);
    return button;
}

} // namespace

// Members are built in the order the header declares them, and each parent comes before its
// children: frame, then box, then the pieces inside it, with fontControls_ ahead of its two
// buttons. Moving a declaration there could hand a child an uninitialised parent. The animation
// finds hoverProgress by its property name, so renaming the property means changing the string
// too.
TeleprompterTextOverlay::TeleprompterTextOverlay(HUDService& hudService, Binding<double> maxWidth,
                                                 Binding<double> savedOffsetX, Binding<double> savedOffsetY,
                                                 int defaultFontSize, Defaults& store, QWidget* parent)
    : QWidget(parent),
      hudService_(hudService),
      maxWidth_(std::move(maxWidth)),
      savedOffsetX_(std::move(savedOffsetX)),
      savedOffsetY_(std::move(savedOffsetY)),
      dismissed_(store, QStringLiteral("dismissed-teleprompter-intro"), false),
      fontSize_(store, QStringLiteral("desktopHUDFontSize"), defaultFontSize),
      frame_(new QWidget(this)),
      box_(new VibrantView(hudService, frame_)),
      heading_(new QWidget(box_)),
      text_(new TeleprompterTextView(box_)),
      gotIt_(new QPushButton(QIcon::fromTheme(QStringLiteral("window-close")), QStringLiteral("Got It"), box_)),
      fontControls_(new QWidget(box_)),
      increase_(letterButton(QStringLiteral("Increase Text Size"), 1.2, fontControls_)),
      decrease_(letterButton(QStringLiteral("Decrease Text Size"), 0.8, fontControls_)),
      sizeLabel_(new QLabel(fontControls_)),
      handle_(new QWidget(frame_)),
      handleLabel_(new QLabel(frame_)),
      hoverAnimation_(new QPropertyAnimation(this, "hoverProgress", this))
{
    setObjectName(QStringLiteral("TeleprompterTextOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    box_->setCornerRadius(8);

    auto* headingRow = new QHBoxLayout(heading_);
    headingRow->setContentsMargins(0, 0, 0, 0);
    auto* eye = new QLabel(heading_);
    eye->setPixmap(QIcon::fromTheme(QStringLiteral("view-visible")).pixmap(12, 12));
    auto* headingText = new QLabel(QStringLiteral("Teleprompter"), heading_);
    QFont caption = headingText->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    headingText->setFont(caption);
    headingRow->addWidget(eye);
    headingRow->addWidget(headingText);
    heading_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153);"));
    // A press on the heading has to reach the box below it, or the box could not be dragged by its
    // title.
    heading_->setAttribute(Qt::WA_TransparentForMouseEvents);

    gotIt_->setFocusPolicy(Qt::NoFocus);
    // Only the flag is written here; hiding the introduction and the button is left to the store's
    // change signal connected further down.
    connect(gotIt_, &QPushButton::clicked, this, [this] { dismissed_.set(true); });

    auto* controls = new QVBoxLayout(fontControls_);
    controls->setContentsMargins(8, 0, 0, 0);
    controls->setSpacing(0);
    controls->addWidget(increase_, 0, Qt::AlignHCenter);
    controls->addWidget(sizeLabel_, 0, Qt::AlignHCenter);
    controls->addWidget(decrease_, 0, Qt::AlignHCenter);
    sizeLabel_->setStyleSheet(QStringLiteral("color: white;"));
    increase_->setStyleSheet(QStringLiteral("color: white;"));
    decrease_->setStyleSheet(QStringLiteral("color: white;"));
    // No bounds: the size is the user's to choose, and every reader of the key follows.
    connect(increase_, &QToolButton::clicked, this, [this] { fontSize_.set(fontSize_.get() + 1); });
    connect(decrease_, &QToolButton::clicked, this, [this] { fontSize_.set(fontSize_.get() - 1); });

    handleLabel_->setText(QStringLiteral("Max width \u2192"));
    handleLabel_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153);"));
    handleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);

    frame_->setMouseTracking(false);
    // The box covers part of the frame, so both are watched and share frameEvent(); the handle has
    // its own handler.
    frame_->installEventFilter(this);
    box_->installEventFilter(this);
    handle_->installEventFilter(this);
    handle_->setAttribute(Qt::WA_Hover);

    hoverAnimation_->setDuration(250);
    hoverAnimation_->setEasingCurve(QEasingCurve::InOutQuad);

    // Handed each new caption before it is stored; the one live now is read once here.
    caption_ = hudService_.captionText.get();
    // Because the service still holds the old text during this call, updateColumn() works from
    // caption_ and does not ask the service.
    hudService_.captionText.sink(this, [this](const QString& text) {
        caption_ = text;
        updateColumn();
    });
    // A change of any key lands here, not just the two this view reads. The text view returns
    // early when text and size are unchanged, which keeps the extra calls cheap.
    connect(&store, &Defaults::valueChanged, this, [this] { refresh(); });
    restorePosition();
    updateColumn();
}

// The override cursor belongs to the whole application, so it would outlive a widget destroyed
// while the pointer is on the handle.
TeleprompterTextOverlay::~TeleprompterTextOverlay() { popCursor(); }

void TeleprompterTextOverlay::refresh()
{
    updateColumn();
}

void TeleprompterTextOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each appearance starts from the stored position.
    restorePosition();
    // restorePosition() changes only the offsets, so the frame still has to be moved.
    placeFrame();
}

void TeleprompterTextOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFrame();
}

// Both offsets are set alike because a drag adds its translation to lastOffset_; a stale value
// there would make the box jump on the next move.
void TeleprompterTextOverlay::restorePosition()
{
    offset_ = QSizeF(savedOffsetX_.get(), savedOffsetY_.get());
    lastOffset_ = offset_;
}

// A zero offset means the centre of the stage. The stored width is left alone.
void TeleprompterTextOverlay::resetPosition()
{
    offset_ = QSizeF(0, 0);
    lastOffset_ = offset_;
    savedOffsetX_.set(0);
    savedOffsetY_.set(0);
    placeFrame();
}

void TeleprompterTextOverlay::setHovering(bool hovering)
{
    // A running animation would overwrite the progress set here on its next tick.
    hoverAnimation_->stop();
    hovering_ = hovering;
    setHoverProgress(hovering ? 1 : 0);
}

void TeleprompterTextOverlay::setHoverProgress(qreal progress)
{
    hoverProgress_ = progress;
    updateColumn();
}

void TeleprompterTextOverlay::updateColumn()
{
    const bool empty = caption_.isEmpty();
    // An empty caption shows the introduction until it is dismissed, and after that nothing. A
    // caption that is not empty shows whatever the flag says.
    const bool showText = !(dismissed_.get() && empty);
    text_->setPointSize(fontSize_.get());
    text_->setMarkdown(empty ? introduction : caption_);
    text_->setVisible(showText);
    gotIt_->setVisible(showText && empty);
    // Heading, controls and label follow the hover flag and not the progress, so they appear as
    // the box starts to grow and vanish as it starts to shrink.
    heading_->setVisible(hovering_);
    fontControls_->setVisible(hovering_);
    handleLabel_->setVisible(hovering_);
    sizeLabel_->setText(QString::asprintf("%lld", qlonglong(fontSize_.get())) + QStringLiteral("pt"));
    // Comes after the visibility calls because the measuring skips hidden pieces.
    placeFrame();
}

// Blends from the content's width to maxWidth by the hover progress. Text 300 wide needs 300 + 2 *
// 40 = 380; with maxWidth 500 the box is 380 at rest, 440 at progress 0.5 and 500 at 1. With
// nothing to show the content is 0, so the box grows from no width at all. isHidden() is asked,
// not isVisible(), since the latter is false for every piece until the window itself is on screen.
double TeleprompterTextOverlay::boxWidth(double maxWidth) const
{
    double content = 0;
    if (!text_->isHidden()) content = std::max<double>(content, text_->idealWidth());
    if (!gotIt_->isHidden()) content = std::max<double>(content, gotIt_->sizeHint().width());
    if (!text_->isHidden() || !gotIt_->isHidden()) content += 2 * sidePadding;
    const double compact = std::min(maxWidth, content);
    return compact + (maxWidth - compact) * hoverProgress_;
}

void TeleprompterTextOverlay::placeFrame()
{
    // The box is shown within the host's room, never wider or taller: a narrower window
    // narrows it, a text taller than the room is cut at the bottom. The stored width and
    // position stay as they were.
    const double maxWidth = width() > 0 ? std::min<double>(maxWidth_.get(), width()) : maxWidth_.get();
    const int frameWidth = std::max(0, int(std::lround(maxWidth)));
    const int width = std::max(0, int(std::lround(boxWidth(maxWidth))));
    // A box narrower than its two paddings, 80 together, would give a negative width; it becomes
    // 0.
    const int textWidth = std::max(0, std::min(width, frameWidth) - 2 * sidePadding);

    // The column, top to bottom: heading, text, dismiss button.
    int y = edgePadding;
    int columnHeight = 0;
    // Stacks one piece centred below the last, with a gap only once the column has some height.
    // The lift raises the drawn piece without moving the pieces after it: a heading 16 high is
    // drawn at 16 - 10 = 6, and the text still starts at 16 + 16 + 6 = 38.
    const auto place = [&](QWidget* piece, int pieceWidth, int pieceHeight, int lift = 0) {
        if (piece->isHidden()) return;
        if (columnHeight > 0) y += columnSpacing, columnHeight += columnSpacing;
        piece->setGeometry((width - pieceWidth) / 2, y - lift, pieceWidth, pieceHeight);
        y += pieceHeight;
        columnHeight += pieceHeight;
    };
    place(heading_, heading_->sizeHint().width(), heading_->sizeHint().height(), 10);
    // Short text keeps its own width so that it is centred as a block; longer text wraps at the
    // room available.
    const int shownTextWidth = std::min(textWidth, text_->idealWidth());
    place(text_, shownTextWidth, text_->heightForWidth(shownTextWidth));
    place(gotIt_, gotIt_->sizeHint().width(), gotIt_->sizeHint().height());

    // An empty column has no height, not even its padding, which lets the box disappear at rest.
    // Hovering then sets a floor that grows with the progress, 40 at half way and 80 at the end.
    int height = columnHeight > 0 ? columnHeight + 2 * edgePadding : 0;
    height = std::max(height, int(std::lround(hoverMinimumHeight * hoverProgress_)));
    // A stage that has no height yet sets no limit.
    if (this->height() > 0) height = std::min(height, this->height());
    // The frame keeps the full width while the box grows inside it, so the handle at the frame's
    // right edge does not slide during the animation.
    box_->setGeometry((frameWidth - width) / 2, 0, width, height);
    box_->setVisible(height > 0 && width > 0);
    const QSize controls = fontControls_->sizeHint();
    fontControls_->setGeometry(0, (height - controls.height()) / 2, controls.width(), controls.height());

    frame_->resize(frameWidth, height);
    handle_->setGeometry(frameWidth - handleWidth, 0, handleWidth, height);
    const QSize label = handleLabel_->sizeHint();
    handleLabel_->setGeometry(frameWidth - 12 - label.width(), height - label.height() - 4, label.width(), label.height());
    handleLabel_->raise();
    // Raised last, so the handle lies above the label and the box and receives the pointer.
    handle_->raise();
    // Its opacity depends on the hover progress, which can change while its geometry stays the
    // same.
    handle_->update();

    const QPointF origin((this->width() - frameWidth) / 2.0, (this->height() - height) / 2.0);
    const QPoint shown = (origin + QPointF(offset_.width(), offset_.height())).toPoint();
    // Only the shown position is clamped. On a stage 800 wide a frame of 500 starts at 150; an
    // offset of 200 asks for 350 and gets 300. Widen the stage to 1000 and the untouched offset
    // puts it at 250 + 200 = 450. The inner max keeps the upper bound from falling below 0, which
    // std::clamp does not allow.
    frame_->move(std::clamp(shown.x(), 0, std::max(0, this->width() - frameWidth)),
                 std::clamp(shown.y(), 0, std::max(0, this->height() - height)));
}

// Gives the whole distance since the press, not the step since the last event, so rounding cannot
// add up. Nothing is returned until the pointer is a point away; after that every position counts,
// including a return to the start.
std::optional<QSizeF> TeleprompterTextOverlay::dragTranslation(Drag& drag, const QPointF& global)
{
    const QPointF delta = global - drag.pressGlobal;
    if (!drag.started && std::hypot(delta.x(), delta.y()) < 1) return std::nullopt;
    drag.started = true;
    return QSizeF(delta.x(), delta.y());
}

bool TeleprompterTextOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == handle_) return handleEvent(event);
    if (watched == frame_ || watched == box_) return frameEvent(event);
    return QWidget::eventFilter(watched, event);
}

bool TeleprompterTextOverlay::frameEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        // A box child (button, handle) taking the pointer is still over the box.
        const bool inside = frame_->rect().contains(frame_->mapFromGlobal(QCursor::pos()));
        const bool hovering = event->type() == QEvent::Enter || inside;
        // Frame and box both report crossings, and a repeated state must not restart the
        // animation.
        if (hovering == hovering_) return false;
        hovering_ = hovering;
        hoverAnimation_->stop();
        // Starting from the current progress lets a pointer that turns back half way reverse the
        // growth without a jump.
        hoverAnimation_->setStartValue(hoverProgress_);
        hoverAnimation_->setEndValue(hovering ? 1.0 : 0.0);
        updateColumn();
        hoverAnimation_->start();
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        moveDrag_ = Drag{mouse->globalPosition()};
        return true;
    }
    case QEvent::MouseMove: {
        if (!moveDrag_) return false;
        const auto translation = dragTranslation(*moveDrag_, static_cast<QMouseEvent*>(event)->globalPosition());
        if (translation) {
            // Counted from the offset before the drag: 30 with the hand 12 further on gives 42,
            // however many events came between.
            offset_ = lastOffset_ + *translation;
            placeFrame();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!moveDrag_) return false;
        const bool started = moveDrag_->started;
        moveDrag_.reset();
        // Only the end of a move writes the stored position.
        if (started) {
            lastOffset_ = offset_;
            savedOffsetX_.set(offset_.width());
            savedOffsetY_.set(offset_.height());
        }
        return true;
    }
    default:
        return false;
    }
}

bool TeleprompterTextOverlay::handleEvent(QEvent* event)
{
    switch (event->type()) {
    // The handle is a plain QWidget, so it is painted from the filter; returning true ends the
    // event here.
    case QEvent::Paint: {
        QPainter painter(handle_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(hoverProgress_);
        QPainterPath path;
        path.addRoundedRect(QRectF(handle_->rect()), 8, 8);
        // This alpha is multiplied by the painter's opacity, so half way through the fade-in the
        // fill is at 0.25.
        painter.fillPath(path, QColor::fromRgbF(1, 1, 1, hovering_ ? 0.5f : 0.01f));
        // Three short lines running vertically: the grip.
        painter.setPen(QPen(Qt::black, 1));
        const QPointF centre = QRectF(handle_->rect()).center();
        for (int line = -1; line <= 1; ++line)
            painter.drawLine(QPointF(centre.x() + 2.5 * line, centre.y() - 6), QPointF(centre.x() + 2.5 * line, centre.y() + 6));
        return true;
    }
    case QEvent::Enter:
        // Override cursors stack, so the flag keeps one push matched to one pop.
        if (!cursorPushed_) {
            QGuiApplication::setOverrideCursor(Qt::SizeHorCursor);
            cursorPushed_ = true;
        }
        return false;
    case QEvent::Leave:
        popCursor();
        return false;
    case QEvent::MouseButtonDblClick:
        // The release that ends the double click then finds no drag and does nothing.
        resizeDrag_.reset();
        widthWhenDragBegan_ = 0;
        resetPosition();
        return true;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        resizeDrag_ = Drag{mouse->globalPosition()};
        return true;
    }
    case QEvent::MouseMove: {
        if (!resizeDrag_) return false;
        const auto translation = dragTranslation(*resizeDrag_, static_cast<QMouseEvent*>(event)->globalPosition());
        if (!translation) return true;
        // The first change only notes the width the drag starts from.
        if (widthWhenDragBegan_ == 0) {
            // The distance covered by this event is not lost, as the next translation is again
            // measured from the press.
            widthWhenDragBegan_ = maxWidth_.get();
            return true;
        }
        std::printf("startWidth %s translation %s\n", traceNumber(widthWhenDragBegan_).c_str(),
                    traceNumber(translation->width()).c_str());
        std::fflush(stdout);
        // Both edges follow the hand, the box staying centred: twice the translation.
        maxWidth_.set(std::clamp(widthWhenDragBegan_ + 2 * translation->width(), narrowestBox, widestBox));
        // From a start of 500, a hand 30 to the right gives 560, and one 400 to the right gives
        // 1300, held to 1200. The centred frame gains half on each side, so its right edge moves
        // those 30 points with the hand.
        placeFrame();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!resizeDrag_) return false;
        resizeDrag_.reset();
        // Zero means no starting width is noted; left as it was, the next drag would begin from
        // this one's width.
        widthWhenDragBegan_ = 0;
        return true;
    default:
        return false;
    }
}

// Does nothing without an earlier push, so both the leave event and the destructor can call it.
void TeleprompterTextOverlay::popCursor()
{
    if (!cursorPushed_) return;
    cursorPushed_ = false;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace vantle
