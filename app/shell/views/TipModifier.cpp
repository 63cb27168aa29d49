#include "app/shell/views/TipModifier.h"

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
    if (view_->isVisible()) showTip();
}

TipModifier::~TipModifier() { delete popover_.data(); }

bool TipModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        switch (event->type()) {
        case QEvent::Show: showTip(); break;
        case QEvent::Hide: hideTip(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TipModifier::showTip()
{
    const VantleTip::Tip tip(type_);
    if (popover_ || !tip.shouldDisplay()) return;

    auto* popover = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAttribute(Qt::WA_ShowWithoutActivating);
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
    connect(close, &QToolButton::clicked, popover, [this, popover] {
        VantleTip::Tip(type_).invalidate(VantleTip::Tip::InvalidationReason::tipClosed);
        popover->close();
    });
    auto* row = new QHBoxLayout(popover);
    row->addLayout(text, 1);
    row->addWidget(close, 0, Qt::AlignTop);

    popover->adjustSize();
    const QPoint below = view_->mapToGlobal(QPoint(view_->width() / 2, view_->height()));
    popover->move(below.x() - popover->width() / 2, below.y() + 4);
    popover_ = popover;
    popover->show();
}

void TipModifier::hideTip()
{
    if (popover_) popover_->close();
}

} // namespace vantle
