/*
 * Opens a dialog for each pick request of a ScreenCapture and hands the answer back through
 * applyPickedName(), with nullopt standing for a cancelled dialog. Each row carries its capture
 * name under Qt::UserRole; filling, restoring the selection, picking by name and reporting the
 * result all go through that value rather than the visible label.
 */
#include "app/sources/views/ContentSharingPicker.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

// Call once per state: a second call connects again, so one request would open two dialogs.
void ContentSharingPicker::serve(ScreenCapture& state)
{
    connect(&state, &ScreenCapture::contentPickerRequested, &state, [&state](ScreenCapture::ShareType type) {
        auto* picker = new ContentSharingPicker(state, type);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        connect(picker, &ContentSharingPicker::picked, &state, [&state](const QString& name) { state.applyPickedName(name); });
        connect(picker, &ContentSharingPicker::cancelled, &state, [&state] { state.applyPickedName(std::nullopt); });
        // open() returns at once, so the answer can only arrive through the two signals connected
        // above.
        picker->open();
    });
    // Where the desktop's dialog chooses, its refusal is shown as the answer to what the user asked.
    connect(&state, &ScreenCapture::shareRefused, &state, [](const QString& reason) {
        auto* notice = new QMessageBox(QMessageBox::Information, tr("Nothing Shared"), reason, QMessageBox::Ok);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setObjectName(QStringLiteral("share-refused"));
        notice->setModal(false);
        notice->show();
    });
}

ContentSharingPicker::ContentSharingPicker(ScreenCapture& state, ScreenCapture::ShareType type, QWidget* parent)
    : QDialog(parent), state_(state), type_(type), list_(new QListWidget(this))
{
    switch (type) {
    case ScreenCapture::ShareType::display: setWindowTitle(tr("Share a Display")); break;
    case ScreenCapture::ShareType::app: setWindowTitle(tr("Share an Application")); break;
    default: setWindowTitle(tr("Share a Window")); break;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Share"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Accept, Cancel and Escape all end in finished, so one closing emits exactly one of picked
    // and cancelled. Accepting with no current row counts as cancelled.
    connect(this, &QDialog::finished, this, [this](int result) {
        QListWidgetItem* item = list_->currentItem();
        if (result == QDialog::Accepted && item) emit picked(item->data(Qt::UserRole).toString());
        else emit cancelled();
    });
    fill();
    // The lists follow the desktop while the dialog is open.
    connect(&state_, &ObservableObject::changed, this, &ContentSharingPicker::fill);
    // Asked for after the connection above, so that the lists it brings in reach fill(); until
    // then the dialog shows what was already known.
    state_.refresh();
}

void ContentSharingPicker::fill()
{
    // The name is copied out first because clear() deletes the items. If a refresh drops the
    // selected name, no row is made current again here.
    const QString current = list_->currentItem() ? list_->currentItem()->data(Qt::UserRole).toString() : QString();
    list_->clear();
    auto add = [this, &current](const QString& label, const QString& name) {
        auto* item = new QListWidgetItem(label, list_);
        item->setData(Qt::UserRole, name);
        if (name == current) list_->setCurrentItem(item);
    };
    switch (type_) {
    case ScreenCapture::ShareType::display:
        // A list that has no value yet is treated as empty.
        for (const DisplayInfo& display : state_.displays.get().value_or(std::vector<DisplayInfo>{}))
            add(display.captureName(), display.captureName());
        break;
    case ScreenCapture::ShareType::app:
        for (const auto& app : state_.applications.get().value_or(std::vector<ScreenCapture::Application>{}))
            add(app.name, app.name);
        break;
    default:
        for (const WindowInfo& window : state_.windows.get().value_or(std::vector<WindowInfo>{}))
            add(ScreenCapture::captureName(window), ScreenCapture::captureName(window));
        break;
    }
}

QStringList ContentSharingPicker::names() const
{
    QStringList names;
    for (int i = 0; i < list_->count(); ++i) names << list_->item(i)->data(Qt::UserRole).toString();
    return names;
}

// Takes the first row whose name matches exactly. accept() then runs the same finished handler as
// the Share button, so picked is emitted from there.
bool ContentSharingPicker::pick(const QString& name)
{
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->data(Qt::UserRole).toString() == name) {
            list_->setCurrentRow(i);
            accept();
            return true;
        }
    return false;
}

} // namespace vantle
