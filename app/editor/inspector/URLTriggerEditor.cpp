/*
 * Couples a text field to a trigger's URL through one undoable editing session: each text that
 * parses is written to the model as it is typed, and the end of the editing settles whatever text
 * is left. The field reads the URL back through a getter, so the trigger stays the one store of
 * the value. The button reads the same trigger and so opens the last stored URL, even while the
 * field holds a text that does not parse.
 */
#include "app/editor/inspector/URLTriggerEditor.h"

#include "app/control/TriggerFiring.h"
#include "app/editor/inspector/PlainSymbolButton.h"
#include "app/editor/inspector/TriggerFieldText.h"
#include "app/editor/inspector/TriggerTextField.h"
#include "app/model/URLTrigger.h"
#include "app/shell/UndoableEditSession.h"
#include "platform/dispatch/MainQueue.h"

#include <QHBoxLayout>

namespace vantle {

const QUrl URLTriggerEditor::fallbackURL(QStringLiteral("draftoracamera://ipad-video/none"));

URLTriggerEditor::URLTriggerEditor(std::shared_ptr<URLTrigger> trigger, UndoManager* undoManager, QWidget* parent)
    : QWidget(parent),
      trigger_(std::move(trigger)),
      session_(std::make_unique<UndoableEditSession<QUrl>>(undoManager, Binding<QUrl>::to(trigger_->url)))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    test_ = new PlainSymbolButton(QStringLiteral("circle.circle.fill"), QStringLiteral("Open the URL now"), this);
    connect(test_, &QToolButton::clicked, this, [trigger = trigger_] {
        // As when the card goes live: opened in a later turn, by the desktop or the program.
        const QUrl url = trigger->url.get();
        // The URL is copied into the queued call, so that call needs neither this editor nor the
        // trigger to be alive.
        MainQueue::async([url] { TriggerFiring::openURL(url); });
    });
    field_ = new TriggerTextField(
        QStringLiteral("URL"), *trigger_, [trigger = trigger_] { return trigger->url.get().toString(); },
        [this](const QString& text) { edited(text); }, this);
    connect(field_, &QLineEdit::editingFinished, this, &URLTriggerEditor::finished);
    row->addWidget(test_, 0, Qt::AlignVCenter);
    row->addWidget(field_, 1, Qt::AlignVCenter);
}

URLTriggerEditor::~URLTriggerEditor() = default;

void URLTriggerEditor::edited(const QString& text)
{
    if (const auto url = TriggerFieldText::url(text)) {
        field_->setProblem({});
        session_->write(*url);
    } else {
        field_->setProblem(QStringLiteral("Not a URL; the trigger keeps ") + trigger_->url.get().toString());
    }
}

// Two signs tell that the user typed something: an open session, or a problem mark. A text that
// was bad from the first key has only the mark, so both are tested.
void URLTriggerEditor::finished()
{
    // Leaving a field the user never typed into changes nothing.
    if (!session_->isOpen() && !field_->hasProblem()) return;
    // Must come before end(), so that the fallback falls into the same undo step as the typing.
    if (!TriggerFieldText::url(field_->text())) session_->write(fallbackURL);
    session_->end();
    field_->setProblem({});
    // Rereads the trigger, so a rejected text gives way to the stored fallback.
    field_->refresh();
}

} // namespace vantle
