#include "app/link/views/VideoConnectionStatusView.h"

#include "app/link/views/CompanionSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace vantle {

VideoConnectionStatusView::VideoConnectionStatusView(ConnectionStatus& connectionStatus, QWidget* parent)
    : QWidget(parent), status_(connectionStatus)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    busy_ = new QProgressBar(this);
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
    refresh();
}

void VideoConnectionStatusView::refresh()
{
    const ConnectionStatus::State state = status_.state.get();
    busy_->setVisible(state != ConnectionStatus::State::connected);
    check_->setVisible(state == ConnectionStatus::State::connected);
    switch (state) {
    case ConnectionStatus::State::waiting:
        text_->setText(tr("Scanning for devices... Launch Draftora on your iPad to connect."));
        // At most three lines of text.
        text_->setMaximumHeight(text_->fontMetrics().lineSpacing() * 3);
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
    layout->removeWidget(busy_);
    layout->insertWidget(state == ConnectionStatus::State::connecting ? 1 : 0, busy_);
}

QString VideoConnectionStatusView::text() const { return text_->text(); }
bool VideoConnectionStatusView::showsBusyIndicator() const { return !busy_->isHidden(); }
bool VideoConnectionStatusView::showsCheckMark() const { return !check_->isHidden(); }

} // namespace vantle
