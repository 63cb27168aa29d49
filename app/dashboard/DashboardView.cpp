/*
 * Builds the dashboard once, in the constructor: five pads are created as children, then laid out
 * either as one row or as a column with a header above and camera settings below. Nothing is
 * updated from here afterwards.
 */
#include "app/dashboard/DashboardView.h"

#include "app/audio-ui/DashboardAudioControls.h"
#include "app/audio/AudioState.h"
#include "app/dashboard/DashboardAsideButton.h"
#include "app/dashboard/DashboardCameraButton.h"
#include "app/dashboard/DashboardCameraSettings.h"
#include "app/dashboard/DashboardShareButton.h"
#include "app/dashboard/DashboardSlideButton.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/views/TipModifier.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

namespace {

QFrame* line(QWidget* parent)
{
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return rule;
}

// Both lines have stretch 1 and the title none, so the lines share the spare width equally and the
// title stays centred. A 10 point font becomes 8.5 points.
QWidget* makeHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("Dashboard header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(line(header), 1);
    auto* title = new QLabel(QStringLiteral("Dashboard"), header);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    title->setFont(font);
    row->addWidget(title);
    row->addWidget(line(header), 1);
    auto* faded = new QGraphicsOpacityEffect(header);
    faded->setOpacity(0.6);
    // Set on the header as a whole, the effect fades the title and both lines together; the widget
    // takes ownership of it.
    header->setGraphicsEffect(faded);
    return header;
}

} // namespace

DashboardView::DashboardView(bool horizontal, QWidget* parent) : QWidget(parent), horizontal_(horizontal)
{
    setObjectName(QStringLiteral("DashboardView"));
    // The list order is the order on screen in both arrangements and what pads() returns, so a new
    // pad's position here matters.
    pads_ = {new DashboardAudioControls(AudioState::shared(), ScreenCaptureState::shared(), this),
             new DashboardCameraButton(this), new DashboardShareButton(this), new DashboardSlideButton(this),
             new DashboardAsideButton(this)};
    // The dashboard tip shows beside the dashboard until it is closed.
    tip_ = new TipModifier(this, VantleTip::dashboard);

    if (horizontal) {
        auto* row = new QHBoxLayout(this);
        // Padded at the leading and trailing edges only.
        const QMargins margins = row->contentsMargins();
        row->setContentsMargins(margins.left(), 0, margins.right(), 0);
        for (QWidget* pad : pads_) row->addWidget(pad);
        // Leaves header_ and cameraSettings_ null, so callers of header() and cameraSettings()
        // must expect null for a horizontal dashboard.
        return;
    }
    auto* column = new QVBoxLayout(this);
    header_ = makeHeader(this);
    column->addWidget(header_);
    for (QWidget* pad : pads_) column->addWidget(pad);
    cameraSettings_ = new DashboardCameraSettings(this);
    column->addWidget(cameraSettings_);
    // Takes up the spare height, which keeps the pads together at the top.
    column->addStretch(1);
}

} // namespace vantle
