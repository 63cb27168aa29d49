/*
 * Shows and hides a tip popover by watching the events of the view it explains. Showing the view
 * builds the popover, hiding the view closes it, and moving or resizing the view, or resizing its
 * window, places it again. The popover is a child of the window, not of the view, so it is tracked
 * through a guarded pointer that turns null if the window deletes it first.
 */
#include "app/shell/views/TipModifier.h"

#include "app/shell/views/WindowPlacement.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace vantle {

TipModifier::TipModifier(QWidget* view, VantleTip type) : QObject(view), view_(view), type_(type)
{
    view_->installEventFilter(this);
    // A view already on screen sends no Show event for this, so the tip is started here.
    if (view_->isVisible()) showTip();
}

// Destroying the view does not destroy the popover, which has another parent; deleting a null
// pointer is harmless.
TipModifier::~TipModifier() { delete popover_.data(); }

bool TipModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        switch (event->type()) {
        case QEvent::Show: showTip(); break;
        case QEvent::Hide: hideTip(); break;
        case QEvent::Move:
        case QEvent::Resize: placeTip(); break;
        default: break;
        }
    } else if (watched == window_ && event->type() == QEvent::Resize) {
        placeTip();
    }
    return QObject::eventFilter(watched, event);
}

void TipModifier::showTip()
{
    const VantleTip::Tip tip(type_);
    if (popover_ || !tip.shouldDisplay()) return;

    // A child of the view's window, not a window of its own: it moves, hides and closes
    // with the window it explains, and never stands above the program's other windows.
    QWidget* window = view_->window();
    // The view may have been moved to another window since the last tip; the filter moves along,
    // so resizes of the old window no longer count.
    if (window != window_) {
        if (window_) window_->removeEventFilter(this);
        window_ = window;
        window_->installEventFilter(this);
    }
    auto* popover = new QFrame(window);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAutoFillBackground(true);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setObjectName(QStringLiteral("tip-") + tip.id());

    auto* text = new QVBoxLayout;
    auto* title = new QLabel(tip.title());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    text->addWidget(title);
    if (const auto message = tip.message()) {
        auto* body = new QLabel(*message);
        body->setWordWrap(true);
        body->setMinimumWidth(260);
        text->addWidget(body);
    }
    auto* close = new QToolButton;
    close->setIcon(popover->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, popover, [this] {
        VantleTip::Tip(type_).invalidate(VantleTip::Tip::InvalidationReason::tipClosed);
        hideTip();
    });
    auto* row = new QHBoxLayout(popover);
    row->addLayout(text, 1);
    row->addWidget(close, 0, Qt::AlignTop);

    popover->adjustSize();
    // Must be set before placeTip, which returns early while popover_ is null.
    popover_ = popover;
    placeTip();
    popover->raise();
    popover->show();
}

void TipModifier::placeTip()
{
    if (!popover_ || !window_) return;
    // Below the view and centred on it, inside its window.
    const QRect view(view_->mapTo(window_, QPoint(0, 0)), view_->size());
    // With a view at y 100 and 20 high, the popover's top is 124. If it is 60 high in a window of
    // 150, it would end at 184, so it goes above, at 100 - 4 - 60 = 36.
    popover_->setGeometry(WindowPlacement::beside(popover_->sizeHint(), view, window_->rect(),
                                                  Qt::AlignHCenter | Qt::AlignBottom, 4));
}

void TipModifier::hideTip()
{
    // Gone at once, though deleted later: the view may show again before then.
    if (QWidget* popover = popover_.data()) {
        popover_ = nullptr;
        popover->close();
    }
}

} // namespace vantle
