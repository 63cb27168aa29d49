/*
 * Offers the companion app through a toolbar button whose popover shows the discovery state above
 * a fixed promotion. The constructor builds everything once; afterwards only the scanning row
 * changes, when `discovery_` signals and `refreshScanning` reads its reason for being unavailable.
 * The store button and "Learn More" both open pages through the same `openURL` callback.
 */
#include "app/link/views/VeskoToolbarPromoButton.h"

#include "app/control/DesktopOpener.h"
#include "app/link/views/CompanionSymbol.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/link/views/ToolbarPopover.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

VeskoToolbarPromoButton::VeskoToolbarPromoButton(DownloadOnTheAppStoreButton::OpenURL openURL, QWidget* parent,
                                                 ServiceDiscoveryStatus& discovery)
    : QWidget(parent), discovery_(discovery)
{
    // An empty callback means the desktop's opener. The choice is made before `openURL` is copied
    // into the store button and the "Learn More" handler below.
    if (!openURL) openURL = DesktopOpener::open;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The handler reads `popover_` at click time, so it may be set up here before the popover
    // exists.
    button_ = new ToolbarButton(tr("Vesko"), CompanionSymbol::icon(QStringLiteral("vesko-icon")), false, 24,
                                [this] { popover_->toggle(); }, this);
    layout->addWidget(button_);

    popover_ = new ToolbarPopover(button_);
    auto* stack = new QVBoxLayout(popover_);
    stack->setSpacing(20);
    auto* scanning = new QHBoxLayout;
    scanning->setSpacing(16);
    busy_ = new QProgressBar(popover_);
    // Minimum and maximum both 0 make Qt show a bar that moves without measuring progress.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setMaximumWidth(48);
    scanning->addWidget(busy_);
    scanning_ = new QLabel(popover_);
    scanning_->setWordWrap(true);
    scanning->addWidget(scanning_, 1);
    stack->addLayout(scanning);
    connect(&discovery_, &ObservableObject::changed, this, &VeskoToolbarPromoButton::refreshScanning);
    // The signal covers only later changes, so the current state is filled in by hand; the bar and
    // label must exist by now.
    refreshScanning();
    auto* divider = new QFrame(popover_);
    divider->setFrameShape(QFrame::HLine);
    stack->addWidget(divider);

    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(popover_);
    icon->setPixmap(CompanionSymbol::icon(QStringLiteral("vesko-icon")).pixmap(48, 48));
    titleRow->addWidget(icon);
    auto* title = new QLabel(tr("Vesko"), popover_);
    QFont large = title->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    title->setFont(large);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(new DownloadOnTheAppStoreButton(DownloadOnTheAppStoreButton::App::vesko, openURL, popover_));
    stack->addLayout(titleRow);

    stack->addWidget(new QLabel(tr("With Vesko you can use your iPhone or iPad as a webcam."), popover_));
    for (const QString& line : {tr("• Use multiple devices, including older phones"), tr("• Manual controls from inside Vantle"),
                                tr("• Built-in Vantle Teleprompter"), tr("• See your Vantle program feed or any other window on your desktop"),
                                tr("• Content-aware Face Follow")})
        stack->addWidget(new QLabel(line, popover_));
    learnMore_ = new QPushButton(tr("Learn More"), popover_);
    // Captured by value, because the button outlives the constructor's parameter.
    connect(learnMore_, &QPushButton::clicked, this, [openURL] { openURL(learnMoreURL()); });
    stack->addWidget(learnMore_, 0, Qt::AlignCenter);
}

void VeskoToolbarPromoButton::refreshScanning()
{
    const std::optional<QString> unavailable = discovery_.unavailableReason.get();
    // Nothing is being looked for while discovery cannot be used: no busy indicator then.
    busy_->setVisible(!unavailable);
    // A present reason is placed in the message; no reason means that scanning is under way.
    scanning_->setText(unavailable ? tr("Device discovery is unavailable: %1. Vesko on your iPhone or iPad can't find "
                                        "Vantle until discovery works.")
                                         .arg(*unavailable)
                                   : tr("Scanning for devices... Launch Vesko on your iPhone or iPad to connect"));
}

QString VeskoToolbarPromoButton::scanningText() const { return scanning_->text(); }
// `isVisible()` would be false whenever the popover is closed; `isHidden()` reflects the bar's own
// setting from `refreshScanning`.
bool VeskoToolbarPromoButton::showsBusyIndicator() const { return !busy_->isHidden(); }

QUrl VeskoToolbarPromoButton::learnMoreURL()
{
    return DownloadOnTheAppStoreButton::makerPage(QStringLiteral("/vesko+vantle"));
}

} // namespace vantle
