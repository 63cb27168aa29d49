// The settings' list of the companion devices the user has let in, one row each with its
// kind, its name and a "Remove" button that withdraws the approval (the device then gets
// nothing more and is asked about again when it next connects). Follows the approvals as
// they change. Main thread.
#pragma once

#include "app/link/CompanionApprovals.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantle {

class CompanionApprovalsView : public QWidget {
    Q_OBJECT
public:
    explicit CompanionApprovalsView(CompanionApprovals& approvals, QWidget* parent = nullptr);

    // The row texts and the remove button of row `index` (null past the end).
    QStringList rows() const;
    QPushButton* removeButton(int index) const;

private:
    void rebuild(const QList<CompanionApprovals::Device>& devices);

    CompanionApprovals& approvals_;
    QVBoxLayout* rows_ = nullptr;
    QLabel* empty_ = nullptr;
    QList<QWidget*> rowWidgets_;
    QList<QLabel*> labels_;
    QList<QPushButton*> buttons_;
};

} // namespace vantle
