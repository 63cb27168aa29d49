/*
 * Shows a card's music cue as a row of action buttons with the editor of the cue below. A press or
 * the cross changes the card's cue, and refresh then brings the buttons, the cross and the editor
 * in line. It is reached through the card's sink when the cue is set or removed, and directly from
 * press when only the action inside the cue changes.
 */
#include "app/editor/cards/MusicPanel.h"

#include "app/editor/cards/MusicEditor.h"
#include "app/model/Card.h"
#include "app/shell/SystemSymbol.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

const std::vector<MusicControl::Action>& MusicPanel::buttonActions()
{
    using Action = MusicControl::Action;
    static const std::vector<Action> actions{Action::start, Action::fade, Action::pause, Action::resume, Action::stop};
    return actions;
}

QString MusicPanel::symbolName(MusicControl::Action action)
{
    switch (action) {
    case MusicControl::Action::start: return QStringLiteral("play.circle.fill");
    case MusicControl::Action::pause: return QStringLiteral("pause.circle.fill");
    case MusicControl::Action::resume: return QStringLiteral("playpause.circle.fill");
    case MusicControl::Action::stop: return QStringLiteral("stop.circle.fill");
    case MusicControl::Action::fade: return QStringLiteral("speaker.wave.2.circle.fill");
    }
    // Reached only by a value outside the listed actions; the name is then empty.
    return {};
}

MusicPanel::MusicPanel(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                       std::vector<MusicControl::Action> actions, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), card_(std::move(card)), actions_(std::move(actions))
{
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    // buttons_ grows in step with actions_, so one index serves both; actionButton and refresh
    // rely on it.
    for (auto action : actions_) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(SystemSymbol::icon(symbolName(action)));
        button->setIconSize(QSize(32, 32));
        button->setText(MusicControl::rawValue(action));
        // The button owns the effect. refresh casts to this type without a check, so each action
        // button needs one.
        button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
        connect(button, &QToolButton::clicked, this, [this, action] { press(action); });
        row->addWidget(button, 0, Qt::AlignTop);
        buttons_.push_back(button);
    }
    remove_ = new QToolButton(this);
    remove_->setAutoRaise(true);
    remove_->setIcon(SystemSymbol::icon(QStringLiteral("xmark")));
    remove_->setAccessibleName(tr("Remove"));
    remove_->setContentsMargins(8, 0, 0, 0);
    connect(remove_, &QToolButton::clicked, this, [this] { card_->musicControl.set(nullptr); });
    row->addWidget(remove_, 0, Qt::AlignTop);
    column->addLayout(row);
    // The sink hands over the new cue before the card stores it.
    card_->musicControl.sink(this, [this](const std::shared_ptr<MusicControl>& music) { refresh(music); });
    refresh(card_->musicControl.get());
}

QToolButton* MusicPanel::actionButton(MusicControl::Action action) const
{
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i] == action) return buttons_[i];
    return nullptr;
}

// 0 means that the panel has no button for the action, which sets it apart from the 0.4 of a
// button that is not current.
double MusicPanel::opacity(MusicControl::Action action) const
{
    const QToolButton* button = actionButton(action);
    const auto* effect = button ? qobject_cast<const QGraphicsOpacityEffect*>(button->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 0.0;
}

void MusicPanel::press(MusicControl::Action action)
{
    emit card_->willChange();
    if (const auto& music = card_->musicControl.get()) {
        music->action.set(action);
        // The card still holds the same cue, so its sink is not what reports the new action;
        // without this call the old button would stay highlighted.
        refresh(music);
    } else {
        card_->musicControl.set(std::make_shared<MusicControl>(action, std::nullopt, std::nullopt, 0.5f));
    }
}

// Takes the cue as an argument because during the sink's call the card still returns the old one.
// Null dims all action buttons, hides the cross and removes the editor.
void MusicPanel::refresh(const std::shared_ptr<MusicControl>& music)
{
    for (size_t i = 0; i < actions_.size(); ++i) {
        const bool current = music && music->action.get() == actions_[i];
        static_cast<QGraphicsOpacityEffect*>(buttons_[i]->graphicsEffect())->setOpacity(current ? 1.0 : 0.4);
    }
    remove_->setVisible(music != nullptr);
    // For the same cue the editor stays, as it follows the cue's changes itself; a press on
    // another action thus does not rebuild it. shown_ shares ownership of the cue, so a new cue
    // cannot turn up at the old one's address and be taken for it.
    if (music == shown_) return;
    shown_ = music;
    delete editor_;
    editor_ = nullptr;
    if (music) {
        editor_ = new MusicEditor(doc_, card_, music, this);
        layout()->addWidget(editor_);
    }
}

} // namespace vantle
