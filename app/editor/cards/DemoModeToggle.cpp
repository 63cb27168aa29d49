/*
 * A checkbox kept in step with the card's demo mode: a toggle is written through the undo manager,
 * and refresh() copies the model's value back.
 */
#include "app/editor/cards/DemoModeToggle.h"

#include "app/shell/UndoableWrite.h"
#include "app/model/Card.h"

#include <QSignalBlocker>

namespace vantle {

DemoModeToggle::DemoModeToggle(std::shared_ptr<Card> card, UndoManager* undoManager, QWidget* parent)
    : QCheckBox(tr("Demo Mode"), parent), card_(std::move(card)), undoManager_(undoManager)
{
    refresh();
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (on == card_->demoMode.get()) return;
        // A local copy, because naming card_ in the closures would capture this.
        auto card = card_;
        UndoableWrite::write(undoManager_,
                             Binding<bool>([card] { return card->demoMode.get(); }, [card](bool v) { card->demoMode = v; }),
                             on);
    });
}

void DemoModeToggle::refresh()
{
    // Without the blocker, listeners to toggled would take a model update for a click.
    const QSignalBlocker blocker(this);
    setChecked(card_->demoMode.get());
}

} // namespace vantle
