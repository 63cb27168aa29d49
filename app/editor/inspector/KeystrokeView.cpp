/*
 * Shows a trigger in one of two states, decided by looking its identifier up among the running
 * applications. The constructor builds the parts that last, and refresh switches between the
 * states, adding or removing the icon. It runs at construction, on the trigger's changed signal
 * and when the pointer enters, and the lookup result stays in running_ for the accessors.
 */
#include "app/editor/inspector/KeystrokeView.h"

#include "app/editor/inspector/HeadElidedLabel.h"
#include "app/editor/inspector/KeystrokeTextField.h"
#include "app/editor/inspector/RunningApplications.h"
#include "app/editor/inspector/SymbolImage.h"
#include "app/model/KeystrokeTrigger.h"
#include "app/shell/views/AppIcon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vantle {

KeystrokeView::KeystrokeView(std::shared_ptr<KeystrokeTrigger> trigger, QWidget* parent)
    : QWidget(parent), trigger_(std::move(trigger))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    warning_ = new SymbolImage(QStringLiteral("exclamationmark.triangle"), this);
    name_ = new HeadElidedLabel(this);
    keystroke_ = new QLabel(this);
    row->addWidget(warning_, 0, Qt::AlignVCenter);
    row->addWidget(name_, 1, Qt::AlignVCenter);
    row->addStretch(0);
    row->addWidget(keystroke_, 0, Qt::AlignVCenter);
    connect(trigger_.get(), &ObservableObject::changed, this, &KeystrokeView::refresh);
    refresh();
}

void KeystrokeView::refresh()
{
    const QString& identifier = trigger_->appBundleIdentifier.get();
    const auto application = RunningApplications::find(identifier);
    running_ = application.has_value();
    // The icon is made for one identifier, so it is replaced at each refresh. Deleting it also
    // takes it out of the layout, and the null keeps a later refresh from deleting it twice when
    // no new one is made.
    delete icon_;
    icon_ = nullptr;
    if (running_) {
        icon_ = new AppIcon(identifier, 16, this);
        // Index 0 puts the icon ahead of the warning sign. The cast relies on the constructor
        // having installed a QHBoxLayout.
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, icon_, 0, Qt::AlignVCenter);
        name_->setFullText(application->localizedName.value_or(QString()));
        keystroke_->setText(KeystrokeTextField::readableText(trigger_->keystroke.get()));
    } else {
        name_->setFullText(identifier);
        keystroke_->clear();
    }
    warning_->setVisible(!running_);
    keystroke_->setVisible(running_);
}

QString KeystrokeView::shownName() const { return name_->fullText(); }

QString KeystrokeView::shownKeystroke() const { return running_ ? keystroke_->text() : QString(); }

void KeystrokeView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    refresh();
}

} // namespace vantle
