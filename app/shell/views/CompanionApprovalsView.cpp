/*
 * Shows the approved companion devices as rows that are thrown away and built anew whenever the
 * approvals change. The constructor fills the list once, and a sink calls rebuild() with each
 * later list. A button does not touch the rows: it withdraws the device, and the row goes with the
 * rebuild that follows.
 */
#include "app/shell/views/CompanionApprovalsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

CompanionApprovalsView::CompanionApprovalsView(CompanionApprovals& approvals, QWidget* parent)
    : QWidget(parent), approvals_(approvals)
{
    setObjectName(QStringLiteral("CompanionApprovalsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    empty_ = new QLabel(tr("No companion device is allowed yet. A drawing app or webcam app is asked about when "
                           "it first connects."));
    empty_->setWordWrap(true);
    layout->addWidget(empty_);
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    approvals_.approved.sink(this, [this](const QList<CompanionApprovals::Device>& devices) { rebuild(devices); });
    rebuild(approvals_.approved.get());
}

QStringList CompanionApprovalsView::rows() const
{
    QStringList texts;
    for (const QLabel* label : labels_) texts << label->text();
    return texts;
}

QPushButton* CompanionApprovalsView::removeButton(int index) const
{
    return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr;
}

void CompanionApprovalsView::rebuild(const QList<CompanionApprovals::Device>& devices)
{
    // Deleting a row widget also deletes its label and button, so the lists below must be emptied
    // with it or they would keep dangling pointers.
    qDeleteAll(rowWidgets_);
    rowWidgets_.clear();
    labels_.clear();
    buttons_.clear();
    empty_->setVisible(devices.isEmpty());
    for (const CompanionApprovals::Device& device : devices) {
        auto* rowWidget = new QWidget;
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        // The name came from the device: plain text only.
        auto* label = new QLabel(CompanionApprovals::kindText(device.kind) + QStringLiteral(": ") + device.name);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        auto* remove = new QPushButton(tr("Remove"));
        remove->setAccessibleName(tr("Remove %1").arg(device.name));
        // Queued: the button goes with the rebuild its click starts.
        connect(remove, &QPushButton::clicked, this, [this, device] {
            // The device is captured by value because the call runs after the click has returned;
            // if the view is destroyed first, Qt drops the call.
            QMetaObject::invokeMethod(this, [this, device] { approvals_.withdraw(device); }, Qt::QueuedConnection);
        });
        row->addWidget(label, 1);
        row->addWidget(remove);
        rows_->addWidget(rowWidget);
        rowWidgets_ << rowWidget;
        // The lists grow together, so entry 1 of rows() and removeButton(1) belong to the same
        // device.
        labels_ << label;
        buttons_ << remove;
    }
}

} // namespace vantle
