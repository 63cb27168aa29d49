/*
 * Shows a link's state as a row of busy indicator, text and check mark. Change signals from the
 * connection status and the discovery status both lead to one refresh, which reads the two
 * together, because the waiting text and the indicator depend on both.
 */
#include "app/link/views/VideoConnectionStatusView.h"

#include "app/link/views/CompanionSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace vantle {

// Both status objects are kept by reference and read on each refresh, so they must outlive the
// view.
VideoConnectionStatusView::VideoConnectionStatusView(ConnectionStatus& connectionStatus, QWidget* parent,
                                                     ServiceDiscoveryStatus& discovery)
    : QWidget(parent), status_(connectionStatus), discovery_(discovery)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    busy_ = new QProgressBar(this);
    // An empty range makes the bar run without showing a percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setMaximumWidth(32);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    check_ = new QLabel(this);
    check_->setPixmap(CompanionSymbol::icon(QStringLiteral("checkmark.circle.fill")).pixmap(16, 16));
    check_->setStyleSheet(QStringLiteral("color: green"));
    layout->addWidget(busy_);
    layout->addWidget(text_, 1);
    layout->addWidget(check_);
    connect(&status_, &ObservableObject::changed, this, &VideoConnectionStatusView::refresh);
    connect(&discovery_, &ObservableObject::changed, this, &VideoConnectionStatusView::refresh);
    // The signals report only later changes, so the starting state is shown here, once all three
    // widgets exist.
    refresh();
}

void VideoConnectionStatusView::refresh()
{
    const ConnectionStatus::State state = status_.state.get();
    const std::optional<QString> unavailable = discovery_.unavailableReason.get();
    // Nothing is being looked for while discovery cannot be used: no busy indicator then.
    busy_->setVisible(state == ConnectionStatus::State::connecting ||
                      (state == ConnectionStatus::State::waiting && !unavailable));
    check_->setVisible(state == ConnectionStatus::State::connected);
    switch (state) {
    case ConnectionStatus::State::waiting:
        text_->setText(unavailable ? tr("Device discovery is unavailable: %1. Vantle can't find Draftora on your iPad "
                                        "until discovery works.")
                                         .arg(*unavailable)
                                   : tr("Scanning for devices... Launch Draftora on your iPad to connect."));
        // At most three lines of text; the reason discovery is unavailable may take a fourth.
        text_->setMaximumHeight(text_->fontMetrics().lineSpacing() * (unavailable ? 4 : 3));
        // Lifts the 16 by 8 limit that the connecting state sets; without this, a link falling
        // back to waiting would keep the small bar.
        busy_->setMaximumSize(32, QWIDGETSIZE_MAX);
        break;
    case ConnectionStatus::State::connecting:
        text_->setText(tr("Connecting to Draftora..."));
        busy_->setMaximumSize(16, 8);   // the indicator at half its size
        break;
    case ConnectionStatus::State::connected:
        text_->setText(tr("Connected to Draftora"));
        break;
    }
    // The busy indicator follows the text while connecting, and leads it while scanning.
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    // Taken out first, so the index counts only the text (0) and the check mark (1): inserting at
    // 1 puts the bar right after the text, at 0 before it.
    layout->removeWidget(busy_);
    layout->insertWidget(state == ConnectionStatus::State::connecting ? 1 : 0, busy_);
}

QString VideoConnectionStatusView::text() const { return text_->text(); }
// Asks for the widget's own hidden flag, since isVisible() would be false until the window itself
// is shown.
bool VideoConnectionStatusView::showsBusyIndicator() const { return !busy_->isHidden(); }
bool VideoConnectionStatusView::showsCheckMark() const { return !check_->isHidden(); }

} // namespace vantle
