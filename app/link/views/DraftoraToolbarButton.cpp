/*
 * Builds a toolbar button whose popover holds the connection status and, below it, either a
 * control panel or an introduction. All the widgets are made once in the constructor; after that
 * `refresh` only shows and hides them, driven by the `changed` signal of `status_`.
 */
#include "app/link/views/DraftoraToolbarButton.h"

#include "app/control/DesktopOpener.h"
#include "app/link/views/CompanionSymbol.h"
#include "app/editor/window/ToolbarButton.h"
#include "app/link/views/ToolbarPopover.h"
#include "app/link/views/VideoConnectionStatusView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

// One factory shared by all these buttons. It is read only while a button is being constructed, so
// installing another has no effect on buttons that already exist.
DraftoraToolbarButton::ControlPanel& controlPanel()
{
    static DraftoraToolbarButton::ControlPanel panel;
    return panel;
}

} // namespace

DraftoraToolbarButton::DraftoraToolbarButton(ConnectionStatus& status, DownloadOnTheAppStoreButton::OpenURL openURL,
                                             QWidget* parent)
    : QWidget(parent), status_(status)
{
    // Replaced up front because the store button and the "Learn More" handler each take this
    // value.
    if (!openURL) openURL = DesktopOpener::open;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The handler reads `popover_` when it is clicked, so it may be written here although the
    // popover is made further down.
    button_ = new ToolbarButton(tr("Draftora"), CompanionSymbol::icon(QStringLiteral("draftora-icon")), false, 24,
                                [this] { popover_->toggle(); }, this);
    layout->addWidget(button_);
    // The check mark sits over the button's upper right corner.
    checkMark_ = new QLabel(button_);
    checkMark_->setPixmap(CompanionSymbol::icon(QStringLiteral("checkmark.circle.fill")).pixmap(14, 14));
    // The label is in no layout, so it is placed by hand. Subtracting 7, half the 14-pixel mark,
    // centres it 16 pixels right of the button's middle: a hint 60 wide gives x = 30 + 16 - 7 =
    // 39.
    checkMark_->move(button_->sizeHint().width() / 2 + 16 - 7, 0);

    popover_ = new ToolbarPopover(button_);
    auto* stack = new QVBoxLayout(popover_);
    stack->addWidget(new VideoConnectionStatusView(status_, popover_));
    auto* divider = new QFrame(popover_);
    divider->setFrameShape(QFrame::HLine);
    stack->addWidget(divider);
    // There may be no factory, or it may return null; `panel_` then stays null and `refresh`
    // passes over it.
    if (controlPanel()) {
        panel_ = controlPanel()(popover_);
        if (panel_) stack->addWidget(panel_);
    }

    introduction_ = new QWidget(popover_);
    auto* intro = new QVBoxLayout(introduction_);
    intro->setSpacing(20);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new QLabel(introduction_);
    icon->setPixmap(CompanionSymbol::icon(QStringLiteral("draftora-icon")).pixmap(48, 48));
    titleRow->addWidget(icon);
    auto* title = new QLabel(tr("Draftora"), introduction_);
    QFont large = title->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    title->setFont(large);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(new DownloadOnTheAppStoreButton(DownloadOnTheAppStoreButton::App::draftora, openURL, introduction_));
    intro->addLayout(titleRow);
    for (const QString& line : {tr("Draftora lets you draw on anything on your iPad"),
                                tr("No need to set anything up, it works automatically with Vantle, giving you:"),
                                tr("• A choice of pens to annotate your presentation"), tr("• A laser pointer and sparkle wand"),
                                tr("• Live Titles"), tr("• 2-way remote control with Vantle")})
        intro->addWidget(new QLabel(line, introduction_));
    learnMore_ = new QPushButton(tr("Learn More"), introduction_);
    learnMore_->setDefault(true);
    // Captures `openURL` by value, since the parameter is gone by the time of a click.
    connect(learnMore_, &QPushButton::clicked, this, [openURL] { openURL(learnMoreURL()); });
    intro->addWidget(learnMore_, 0, Qt::AlignCenter);
    stack->addWidget(introduction_);

    connect(&status_, &ObservableObject::changed, this, &DraftoraToolbarButton::refresh);
    // Sets the first state, as the signal reports only later changes.
    refresh();
}

QUrl DraftoraToolbarButton::learnMoreURL()
{
    return DownloadOnTheAppStoreButton::makerPage(QStringLiteral("/draftora+vantle"));
}

void DraftoraToolbarButton::setControlPanel(ControlPanel panel) { controlPanel() = std::move(panel); }

void DraftoraToolbarButton::refresh()
{
    // Any connection object counts, whatever stage it has reached. The introduction and the panel
    // are never both shown.
    const bool held = status_.connection() != nullptr;
    checkMark_->setVisible(held);
    introduction_->setVisible(!held);
    if (panel_) panel_->setVisible(held);
}

// `isHidden` tells whether the widget itself was hidden. `isVisible` would also be false whenever
// a parent is not on screen, such as a closed popover, and would give the wrong answer here.
bool DraftoraToolbarButton::showsCheckMark() const { return !checkMark_->isHidden(); }
bool DraftoraToolbarButton::showsIntroduction() const { return !introduction_->isHidden(); }

} // namespace vantle
