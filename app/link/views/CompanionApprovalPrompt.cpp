/*
 * Asks about one waiting device at a time and passes the answer to `approvals_`. Each change of
 * the waiting list goes to `show`, which keeps or replaces `device_` and hides or raises the
 * dialog; `describe` writes the texts for a newly chosen device. The buttons act on `device_`, so
 * it must always be the device named on screen.
 */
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
    // Adding the row to the dialog's layout also gives the two buttons their parent, and with it
    // their owner.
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
    // Takes in devices that were already waiting when the prompt was made.
    show(approvals_.waiting.get());
}

// With A and B waiting and A on screen, A stays. Once the list holds only B, B is described; once
// it is empty, the dialog hides and the buttons have no device to act on.
void CompanionApprovalPrompt::show(const QList<CompanionApprovals::Device>& waiting)
{
    if (waiting.isEmpty()) {
        device_.reset();
        hide();
        return;
    }
    // The device asked about stays until it is answered or goes: a device arriving just
    // before a click never takes its place under the pointer.
    if (!device_ || !waiting.contains(*device_)) describe(waiting.first());
    // The new texts may need more or fewer lines than the last ones.
    adjustSize();
    // Qualified because this class's own `show` hides the inherited one.
    QDialog::show();
    raise();
}

void CompanionApprovalPrompt::describe(const CompanionApprovals::Device& device)
{
    // Keeps a copy, since the argument refers into the list given to `show`.
    device_ = device;
    const QString name = device_->name;
    const QString place = CompanionApprovals::placeText(*device_);
    // Carries its own leading space, so the question reads properly with or without a place.
    const QString at = place.isEmpty() ? QString() : tr(" at %1").arg(place);
    const QStringList elsewhere = approvals_.otherPlaces(*device_);
    const QString before =
        elsewhere.isEmpty()
            ? QString()
            : tr("A device of this name was allowed at %1; this one is at another address and may be "
                 "another device. ")
                  .arg(elsewhere.join(QStringLiteral(", ")));
    if (device_->kind == CompanionApprovals::Kind::drawingApp) {
        // Both values go into one `arg` call, which replaces the markers in a single pass. With
        // two chained calls, a device named "%2" would have its name replaced by the place.
        question_->setText(tr("Allow the drawing app \u201C%1\u201D%2 to connect?").arg(name, at));
        detail_->setText(before + tr("It will see the program picture, including screen shares and the camera, and the "
                                     "captions, and it can move the presentation on, switch the camera and play sound "
                                     "effects. Allow it only if it is your own device."));
    } else {
        question_->setText(tr("Allow the webcam app \u201C%1\u201D%2 to connect?").arg(name, at));
        detail_->setText(before + tr("Its camera picture can then appear in the program, and the program feed can go "
                                     "to it. Allow it only if it is your own device."));
    }
}

} // namespace vantle
