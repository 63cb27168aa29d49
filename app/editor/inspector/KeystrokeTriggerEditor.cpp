/*
 * Lays out a symbol, an application picker and a keystroke field above a notice line, all bound to
 * one shared trigger. Edits go through UndoableWrite into the trigger's values, and the trigger's
 * changed signal comes back to rebuild the picker and refresh the field, so a change made
 * elsewhere takes the same path to the screen. The notice follows the process-wide KeystrokeSender
 * instead, read once at construction and again at each signal.
 */
#include "app/editor/inspector/KeystrokeTriggerEditor.h"

#include "app/control/KeystrokeSender.h"
#include "app/editor/inspector/KeystrokeTextField.h"
#include "app/editor/inspector/RunningApplications.h"
#include "app/editor/inspector/SymbolImage.h"
#include "app/model/KeystrokeTrigger.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/UndoableWrite.h"
#include "app/shell/views/AppIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace vantle {

namespace {

// Reads the running applications again just before its list drops down.
class ApplicationPicker : public QComboBox {
public:
    ApplicationPicker(KeystrokeTriggerEditor* editor) : QComboBox(editor), editor_(editor) {}
    void showPopup() override
    {
        // The rebuild has to come first, because the base call lays out the popup from the entries
        // present at that moment.
        editor_->refreshApplications();
        QComboBox::showPopup();
    }

private:
    KeystrokeTriggerEditor* editor_;
};

} // namespace

KeystrokeTriggerEditor::KeystrokeTriggerEditor(std::shared_ptr<KeystrokeTrigger> trigger, UndoManager* undoManager,
                                               QWidget* parent)
    : QWidget(parent), trigger_(std::move(trigger)), undoManager_(undoManager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    symbol_ = new SymbolImage(QStringLiteral("keyboard"), this);
    picker_ = new ApplicationPicker(this);
    picker_->setAccessibleName(QStringLiteral("App"));
    picker_->setIconSize(QSize(16, 16));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // QComboBox emits activated for the user's choice and not for setCurrentIndex, so a rebuild
    // never writes back to the trigger. The identifier is taken from the entry's data, since its
    // text is only a display name.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QString chosen = picker_->itemData(index).toString();
        UndoableWrite::write(undoManager_.data(), Binding<QString>::to(trigger_->appBundleIdentifier), chosen);
    });
    // Both accessors share ownership of the trigger and hold the undo manager weakly; once the
    // manager is gone, the write receives a null one.
    keystroke_ = new KeystrokeTextField(
        Binding<QString>([trigger = trigger_] { return trigger->keystroke.get(); },
                         [trigger = trigger_, manager = QPointer<UndoManager>(undoManager)](QString text) {
                             UndoableWrite::write(manager.data(), Binding<QString>::to(trigger->keystroke),
                                                  std::move(text));
                         }),
        this);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(picker_, 0, Qt::AlignVCenter);
    row->addWidget(keystroke_, 1, Qt::AlignVCenter);
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(notice_);
    connect(trigger_.get(), &ObservableObject::changed, this, [this] {
        refreshApplications();
        keystroke_->refresh();
    });
    refreshApplications();
    KeystrokeSender& sender = KeystrokeSender::shared();
    connect(&sender, &KeystrokeSender::deliveryNoticeChanged, this, &KeystrokeTriggerEditor::refreshNotice);
    refreshNotice();
    // Called after the connection is made, so a notice that changes while the sender prepares
    // still reaches the label.
    sender.prepare();
}

void KeystrokeTriggerEditor::refreshNotice()
{
    const QString notice = KeystrokeSender::shared().deliveryNotice();
    notice_->setText(notice);
    // A hidden label takes no room in the column, so the row stands alone when the notice is
    // empty.
    notice_->setVisible(!notice.isEmpty());
}

void KeystrokeTriggerEditor::refreshApplications()
{
    const QString stored = trigger_->appBundleIdentifier.get();
    const auto running = RunningApplications::current();
    // Clearing and filling move the current index several times; blocking keeps these passing
    // states from the picker's listeners.
    const QSignalBlocker quiet(picker_);
    picker_->clear();
    bool storedRuns = false;
    for (const RunningApplications::Application& application : running) {
        // Tested before the policy filter: a stored application that runs in the background counts
        // as running, so it gets no warning entry even though it is not offered.
        if (application.bundleIdentifier == stored) storedRuns = true;
        if (application.activationPolicy != RunningApplications::ActivationPolicy::regular) continue;
        // An application without a localized name still gets an entry, with empty text and its
        // identifier as data.
        picker_->addItem(AppIcon::icon(application.bundleIdentifier), application.localizedName.value_or(QString()),
                         application.bundleIdentifier);
    }
    warningEntry_ = -1;
    if (!storedRuns) {
        // The count before the insertion is the new entry's index: after four offered applications
        // the warning entry is number 4.
        warningEntry_ = picker_->count();
        picker_->addItem(SystemSymbol::icon(QStringLiteral("exclamationmark.triangle")), stored, stored);
    }
    // An application that runs but is not offered (a background agent) leaves no entry
    // selected.
    picker_->setCurrentIndex(picker_->findData(stored));
}

} // namespace vantle
