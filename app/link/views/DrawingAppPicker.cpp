/*
 * Keeps a dialog's rows and its Connect button in step with the client's found services. Changes
 * of the waiting flag and of the service list both lead to refresh(), which hides the dialog or
 * rebuilds the rows and shown_ together. A click on Connect looks up the current row in shown_ and
 * hands that service to the client; the dialog itself stays open until the waiting flag goes
 * false.
 */
#include "app/link/views/DrawingAppPicker.h"

#include "app/link/CompanionApprovals.h"
#include "app/link/DraftoraClientImpl.h"
#include "platform/net/NetworkConnection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace vantle {

DrawingAppPicker::DrawingAppPicker(DraftoraClientImpl& client, QWidget* parent) : QDialog(parent), client_(client)
{
    setObjectName(QStringLiteral("DrawingAppPicker"));
    setWindowTitle(tr("Choose a Drawing App"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr("Several drawing apps are on this network. Choose yours:"));
    text->setWordWrap(true);
    layout->addWidget(text);
    list_ = new QListWidget;
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect_ = new QPushButton(tr("Connect"));
    connect_->setEnabled(false);
    buttons->addWidget(connect_);
    layout->addLayout(buttons);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { connect_->setEnabled(row >= 0); });
    connect(connect_, &QPushButton::clicked, this, [this] {
        const int row = list_->currentRow();
        if (row >= 0 && row < shown_.size()) client_.choose(shown_[row]);
    });
    client_.awaitingChoice.sink(this, [this](bool awaiting) { refresh(awaiting); });
    client_.services.sink(this, [this](const QList<ServiceEndpoint>&) {
        // Queued, so the rebuild runs after the code that changed the list has returned, with the
        // waiting flag read at that later moment.
        QMetaObject::invokeMethod(this, [this] { refresh(client_.awaitingChoice.get()); }, Qt::QueuedConnection);
    });
    refresh(client_.awaitingChoice.get());
}

void DrawingAppPicker::refresh(bool awaiting)
{
    if (!awaiting) {
        hide();
        return;
    }
    // Copied before both lists are emptied, because a row number means nothing in the new list.
    // With B picked in A, B, a new list C, A, B moves the selection from row 1 to row 2.
    const int row = list_->currentRow();
    const std::optional<ServiceEndpoint> current =
        row >= 0 && row < shown_.size() ? std::optional<ServiceEndpoint>(shown_[row]) : std::nullopt;
    list_->clear();
    shown_.clear();
    // Service names come from the network: list items show plain text. Each row names
    // where the app is, for two apps may share a name.
    int kept = -1;   // the row picked before, when it is still listed
    for (const ServiceEndpoint& service : client_.services.get()) {
        // Skipped before either list grows, so row n and shown_[n] stay the same app.
        if (service.name.size() > CompanionApprovals::maximumNameLength) continue;
        const CompanionApprovals::Device device{CompanionApprovals::Kind::drawingApp, service.name,
                                                NetworkConnection::addressText(service.address), service.hostName};
        list_->addItem(QStringLiteral("%1 \u2014 %2").arg(service.name, CompanionApprovals::placeText(device)));
        shown_ << service;
        if (current && sameService(*current, service)) kept = list_->count() - 1;
    }
    // When the picked app is gone this is -1, which leaves no row current and Connect disabled.
    list_->setCurrentRow(kept);
    connect_->setEnabled(list_->currentRow() >= 0);
    show();
    raise();
}

} // namespace vantle
