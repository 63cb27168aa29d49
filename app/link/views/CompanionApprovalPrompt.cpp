#include "app/link/views/CompanionApprovalPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

CompanionApprovalPrompt::CompanionApprovalPrompt(CompanionApprovals& approvals, QWidget* parent)
    : QDialog(parent), approvals_(approvals)
{
    setObjectName(QStringLiteral("CompanionApprovalPrompt"));
    setWindowTitle(tr("Allow Companion Device?"));
    auto* layout = new QVBoxLayout(this);
    // Names come from the network: shown as plain text, never as markup.
    question_ = new QLabel;
    question_->setTextFormat(Qt::PlainText);
    question_->setWordWrap(true);
    QFont bold = question_->font();
    bold.setBold(true);
    question_->setFont(bold);
    layout->addWidget(question_);
    detail_ = new QLabel;
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    layout->addWidget(detail_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    deny_ = new QPushButton(tr("Don't Allow"));
    allow_ = new QPushButton(tr("Allow"));
    buttons->addWidget(deny_);
    buttons->addWidget(allow_);
    layout->addLayout(buttons);
    // The safe answer is the one Return gives.
    deny_->setDefault(true);
    connect(allow_, &QPushButton::clicked, this, [this] {
        if (device_) approvals_.approve(*device_);
    });
    connect(deny_, &QPushButton::clicked, this, [this] {
        if (device_) approvals_.decline(*device_);
    });
    approvals_.waiting.sink(this, [this](const QList<CompanionApprovals::Device>& waiting) { show(waiting); });
    show(approvals_.waiting.get());
}

void CompanionApprovalPrompt::show(const QList<CompanionApprovals::Device>& waiting)
{
    if (waiting.isEmpty()) {
        device_.reset();
        hide();
        return;
    }
    device_ = waiting.first();
    const QString name = device_->name;
    if (device_->kind == CompanionApprovals::Kind::drawingApp) {
        question_->setText(tr("Allow the drawing app \u201C%1\u201D to connect?").arg(name));
        detail_->setText(tr("It will see the program picture, including screen shares and the camera, and the "
                            "captions, and it can move the presentation on, switch the camera and play sound "
                            "effects. Allow it only if it is your own device."));
    } else {
        question_->setText(tr("Allow the webcam app \u201C%1\u201D to connect?").arg(name));
        detail_->setText(tr("Its camera picture can then appear in the program. Allow it only if it is your own "
                            "device."));
    }
    adjustSize();
    QDialog::show();
    raise();
}

} // namespace vantle
