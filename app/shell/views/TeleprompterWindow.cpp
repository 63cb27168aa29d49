/*
 * Draws the floating window and supplies what a title bar would otherwise give: dragging, closing
 * and resizing. Entering and leaving with the pointer switch the background colour and the two
 * controls together. The controls lie outside the layout, so placeControls positions them by hand
 * after a resize or a change of the mirror setting. Moves, resizes and closing are passed on as
 * signals for others to act on.
 */
#include "app/shell/views/TeleprompterWindow.h"

#include "platform/core/Defaults.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace vantle {

TeleprompterWindow::TeleprompterWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      closeButton_(new QToolButton(this)),
      sizeGrip_(new QSizeGrip(this)),
      mirrored_(Defaults::standard(), QStringLiteral("flipDesktopHUD"), false)
{
    connect(&Defaults::standard(), &Defaults::valueChanged, this, [this](const QString& key) {
        // The signal reports every changed default, so other keys are filtered out. The button
        // then changes corners at once, without waiting for a resize.
        if (key == mirrored_.key()) placeControls();
    });
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setWindowTitle(QStringLiteral("Teleprompter"));
    setObjectName(QStringLiteral("teleprompter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Without a title bar the window keeps its close button and a resize corner of its
    // own; both show only while the pointer is over the window, like the title bar of
    // a transparent window would.
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton_->setAutoRaise(true);
    closeButton_->setToolTip(QStringLiteral("Close"));
    closeButton_->setFocusPolicy(Qt::NoFocus);
    connect(closeButton_, &QToolButton::clicked, this, &QWidget::close);
    closeButton_->hide();
    sizeGrip_->hide();
}

void TeleprompterWindow::setContentView(QWidget* content)
{
    // Deletion is deferred, so the old content stays valid until control returns to the event
    // loop. Passing null just removes the content.
    if (content_) content_->deleteLater();
    content_ = content;
    if (content_) {
        content_->setParent(this);
        layout()->addWidget(content_);
        content_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    // A newly added child is stacked on top and would cover the controls, so they are raised again
    // each time.
    closeButton_->raise();
    sizeGrip_->raise();
}

void TeleprompterWindow::setBackgroundColor(const QColor& color)
{
    background_ = color;
    update();
}

void TeleprompterWindow::placeControls()
{
    closeButton_->adjustSize();
    // In a window 400 wide, a button 24 wide sits at 400 - 24 - 4 = 372, or at 4 when mirrored.
    // The size grip stays at the bottom right in both cases.
    closeButton_->move(mirrored_.get() ? 4 : width() - closeButton_->width() - 4, 4);
    sizeGrip_->adjustSize();
    sizeGrip_->move(width() - sizeGrip_->width(), height() - sizeGrip_->height());
}

void TeleprompterWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode writes the colour with its alpha as it is instead of blending it over what is
    // there, so the window's transparency is exactly that of background_.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), background_);
}

void TeleprompterWindow::mousePressEvent(QMouseEvent* event)
{
    // The whole window is a drag handle.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TeleprompterWindow::enterEvent(QEnterEvent* event)
{
    setBackgroundColor(hoverBackground());
    closeButton_->show();
    sizeGrip_->show();
    QWidget::enterEvent(event);
}

void TeleprompterWindow::leaveEvent(QEvent* event)
{
    // Returns to the black idle colour; the white resting one applies only until the pointer first
    // enters.
    setBackgroundColor(idleBackground());
    closeButton_->hide();
    sizeGrip_->hide();
    QWidget::leaveEvent(event);
}

void TeleprompterWindow::closeEvent(QCloseEvent* event)
{
    emit windowWillClose();
    QWidget::closeEvent(event);
}

void TeleprompterWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit frameChanged();
}

void TeleprompterWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
    emit frameChanged();
}

} // namespace vantle
