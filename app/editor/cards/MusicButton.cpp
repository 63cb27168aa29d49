/*
 * Keeps the lozenge's symbol, text and fade time in step with one cue, the one given at
 * construction, by running the same refresh once at the start and again on each change signal of
 * that cue.
 */
#include "app/editor/cards/MusicButton.h"

#include "app/editor/cards/LozengePopover.h"
#include "app/editor/cards/MusicPanel.h"
#include "app/model/Card.h"
#include "app/model/MusicControl.h"

#include <QVBoxLayout>

namespace vantle {

MusicButton::MusicButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                         std::shared_ptr<MusicControl> music, QWidget* parent)
    : PopoverLozengeButton(QString(), QString(), parent), doc_(std::move(doc)), card_(std::move(card)),
      music_(std::move(music))
{
    connect(music_.get(), &ObservableObject::changed, this, &MusicButton::refresh);
    refresh();
}

void MusicButton::refresh()
{
    const MusicControl::Action action = music_->action.get();
    setSymbolName(MusicPanel::symbolName(action));
    setText(music_->fileName.get().value_or(MusicControl::rawValue(action)));
    // One decimal: a fade time of 2 shows as "2.0s".
    setTrailingText(QString::asprintf("%1.1fs", music_->fadeTime.get()));
    updateGeometry();
}

void MusicButton::fillPopover(LozengePopover& popover)
{
    // Built from the card, not from music_, so the panel shows the cue the card holds at that
    // moment. The popover is its parent and deletes it.
    popover.content()->addWidget(new MusicPanel(doc_, card_, MusicPanel::buttonActions(), &popover));
}

} // namespace vantle
