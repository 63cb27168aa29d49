/*
 * Shows where the teleprompter text is going by switching three parts on and off: a camera row, a
 * scrolling caption and a button. Changes of the window state and calls from the owner run
 * refresh, which reads the cameras and the window's visibility afresh. Changes of the text take a
 * separate path through setCaption. Both paths end in measureCaption, as does a resize of the
 * scroll view's viewport, and it fits the scroll view's height to the wrapped text.
 */
#include "app/shell/views/TeleprompterStatusBar.h"

#include "app/link/VeskoServer.h"
#include "app/shell/HUDService.h"
#include "app/shell/InlineMarkdown.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/WindowState.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {
// The symbol of the source a webcam-app camera has selected; none while it reports none.
std::optional<QString> selectedSourceSymbol(const VeskoCamera&)
{
    // The companion link does not report the cameras' selected sources yet.
    return std::nullopt;
}
} // namespace

TeleprompterStatusBar::TeleprompterStatusBar(QWidget* parent)
    : TeleprompterStatusBar(WindowState::shared(), VeskoServer::shared(), HUDService::shared(), parent)
{
}

TeleprompterStatusBar::TeleprompterStatusBar(WindowState& windowState, VeskoServer& veskoServer,
                                             HUDService& hudService, QWidget* parent)
    : QWidget(parent),
      windowState_(windowState),
      veskoServer_(veskoServer),
      cameraRow_(new QWidget(this)),
      cameraIcon_(new QLabel(cameraRow_)),
      cameraText_(new QLabel(cameraRow_)),
      captionScroll_(new QScrollArea(this)),
      caption_(new QLabel),
      showButton_(new QPushButton(SystemSymbol::icon(QStringLiteral("macwindow")), QStringLiteral("Show Teleprompter"), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* leading = new QVBoxLayout;
    leading->setAlignment(Qt::AlignLeft);
    auto* cameraLayout = new QHBoxLayout(cameraRow_);
    cameraLayout->setContentsMargins(0, 0, 0, 0);
    cameraLayout->addWidget(cameraIcon_, 0, Qt::AlignVCenter);
    cameraLayout->addWidget(cameraText_, 0, Qt::AlignVCenter);
    QFont captionFont = cameraText_->font();
    // Scales the point size to ten thirteenths of the label's own font, so 13 points become 10 and
    // a larger base font grows the row in proportion.
    captionFont.setPointSizeF(captionFont.pointSizeF() * 10.0 / 13.0);
    cameraText_->setFont(captionFont);
    leading->addWidget(cameraRow_);

    caption_->setWordWrap(true);
    caption_->setTextFormat(Qt::RichText);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area takes ownership of the label, which was made without a parent. Being
    // resizable, it keeps the label as wide as the viewport, the width that measureCaption wraps
    // the text to.
    captionScroll_->setWidget(caption_);
    captionScroll_->setWidgetResizable(true);
    captionScroll_->setFrameShape(QFrame::NoFrame);
    captionScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wrapping depends on the viewport's width, and its resize events reach this object only
    // through the filter.
    captionScroll_->viewport()->installEventFilter(this);
    leading->addWidget(captionScroll_);

    auto* trailing = new QVBoxLayout;
    trailing->setAlignment(Qt::AlignRight);
    showButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trailing->addWidget(showButton_);
    // The window is hidden whenever the button shows, so toggling opens it.
    connect(showButton_, &QPushButton::clicked, this, [this] { windowState_.toggleTeleprompterWindow(); });

    // The stretches share the width left by the button as 1 to 10 to 1: of 600 pixels, spacing
    // aside, about 500 go to the text and 50 to each side.
    row->addStretch(1);
    row->addLayout(leading, 10);
    row->addStretch(1);
    row->addLayout(trailing);

    connect(&windowState_, &ObservableObject::changed, this, &TeleprompterStatusBar::refresh);
    setCaption(hudService.captionText.get());
    // Handed the new text before it is stored.
    hudService.captionText.sink(this, [this](const QString& text) { setCaption(text); });
    refresh();
}

void TeleprompterStatusBar::refresh()
{
    const auto cameras = veskoServer_.cameras();
    const std::shared_ptr<VeskoCamera> first = cameras.empty() ? nullptr : cameras.front();
    const bool windowVisible = windowState_.teleprompterWindowVisible.get();

    cameraRow_->setVisible(first != nullptr);
    if (first) {
        cameraSymbol_ = selectedSourceSymbol(*first).value_or(QStringLiteral("checkmark"));
        // The icon is as tall as a line of the label's reduced font, so it lines up with the text.
        const int side = cameraText_->fontMetrics().height();
        cameraIcon_->setPixmap(SystemSymbol::icon(cameraSymbol_).pixmap(side, side));
        cameraText_->setText(QStringLiteral("Sending teleprompter to ") + first->name());
    } else {
        cameraSymbol_.clear();
    }
    // The caption needs both conditions. With a camera and a closed window, the camera row and the
    // button show; with an open window and no camera, none of the three parts does.
    captionScroll_->setVisible(!windowVisible && !first);
    showButton_->setVisible(!windowVisible);
    measureCaption();
}

void TeleprompterStatusBar::setCaption(const QString& text)
{
    caption_->setText(InlineMarkdown::html(text));
    measureCaption();
}

void TeleprompterStatusBar::measureCaption()
{
    const int width = captionScroll_->viewport()->width();
    // Before the first layout there may be no usable width, so the last height stays until the
    // viewport's resize event measures again.
    if (width <= 0) return;
    // A label with no text has no height for a width (-1): it takes none.
    const QRectF measured(0, 0, width, std::max(0, caption_->heightForWidth(width)));
    // Only a change of the whole-point height is stored, so the scroll view does not
    // chase its own layout passes.
    if (std::trunc(measured.height()) == std::trunc(textHeight_.height())) return;
    // Stored before the height is applied: that can resize the viewport and lead back here, where
    // the comparison then finds the same height and stops. Going from 32 to 48 sets the height
    // once.
    textHeight_ = measured;
    captionScroll_->setFixedHeight(int(std::trunc(textHeight_.height())));
}

bool TeleprompterStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport already has its new size when this event arrives. The event is not consumed, so
    // the viewport still handles it.
    if (watched == captionScroll_->viewport() && event->type() == QEvent::Resize) measureCaption();
    return QWidget::eventFilter(watched, event);
}

} // namespace vantle
