// The prompt that asks the user about a companion device that wants in: it names the
// device and says what letting it in gives it, with "Allow" (approved for good, until
// withdrawn in Settings) and "Don't Allow" (not asked again in this run). It shows itself
// while any device waits for an answer, one device at a time, oldest first, and stays on
// that device until it is answered or goes; closing it answers nothing, and it comes back
// with the next change. It names the device's address, and the addresses a device of that
// name was allowed at before. Main thread.
#pragma once

#include "app/link/CompanionApprovals.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

namespace vantle {

class CompanionApprovalPrompt : public QDialog {
    Q_OBJECT
public:
    explicit CompanionApprovalPrompt(CompanionApprovals& approvals, QWidget* parent = nullptr);

    // The device asked about now; none while nothing waits.
    std::optional<CompanionApprovals::Device> device() const { return device_; }
    QLabel* question() const { return question_; }
    QPushButton* allowButton() const { return allow_; }
    QPushButton* denyButton() const { return deny_; }

private:
    void show(const QList<CompanionApprovals::Device>& waiting);
    void describe(const CompanionApprovals::Device& device);

    CompanionApprovals& approvals_;
    std::optional<CompanionApprovals::Device> device_;
    QLabel* question_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* allow_ = nullptr;
    QPushButton* deny_ = nullptr;
};

} // namespace vantle
