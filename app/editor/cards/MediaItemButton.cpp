/*
 * Shows the state of a slide's movie on a button: its name, whether its file is in the document,
 * and the progress of an import. refresh reads the item and the file, while refreshProgress
 * follows the import in the slot that ingestion() returns. That slot is the button's own until
 * showEvent finds a window state and takes the card's delegate, after which the delegate's slot is
 * used.
 */
#include "app/editor/cards/MediaItemButton.h"

#include "app/editor/cards/EnclosingWindowState.h"
#include "app/editor/cards/LozengePopover.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/SharedMoviePanel.h"
#include "app/editor/window/TextEditorNavigationDelegate.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

MediaItemButton::MediaItemButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                                 std::shared_ptr<Slide> slide, QWidget* parent)
    : PopoverLozengeButton(QString(), "play.rectangle.fill", parent), doc_(std::move(doc)), card_(std::move(card)),
      slide_(std::move(slide))
{
    refresh();
}

void MediaItemButton::refresh()
{
    const auto& item = slide_->mediaItem.get();
    const QString name = item ? item->filename.get() : QString();
    setText(name);
    const auto file = name.isEmpty() ? nullptr : doc_->container()->child(name);
    // An item with an empty name counts as missing, since no file is looked up for it; a slide
    // without an item does not.
    missing_ = item && !(file && file->isRegularFile());
    setSymbolName(missing_ ? "exclamationmark.triangle.fill" : "play.rectangle.fill");
    setToolTip(missing_ ? tr("The movie file \u201c%1\u201d is missing from the document.").arg(name) : QString());
    updateGeometry();
}

void MediaItemButton::fillPopover(LozengePopover& popover)
{
    popover.setMinimumSize(400, missing_ ? 0 : 400);
    if (missing_) {
        auto* message = new QLabel(toolTip(), &popover);
        message->setObjectName("missingMessage");
        message->setWordWrap(true);
        popover.content()->addWidget(message);
    }
    // The panel also offers a replacement movie, which mends a missing file.
    popover.content()->addWidget(new SharedMoviePanel(doc_, card_, ingestion(), &popover));
}

Binding<std::shared_ptr<MediaIngestion>> MediaItemButton::ingestion()
{
    if (delegate_) return delegate_->ingestion();
    // The binding may outlive the button: it then reads as null and ignores writes.
    QPointer<MediaItemButton> self = this;
    return Binding<std::shared_ptr<MediaIngestion>>(
        [self] { return self ? self->ingestion_ : nullptr; },
        [self](std::shared_ptr<MediaIngestion> import) {
            if (!self) return;
            self->ingestion_ = std::move(import);
            // The button's own slot sends no signal, so the setter updates the label itself.
            self->refreshProgress();
        });
}

void MediaItemButton::showEvent(QShowEvent* event)
{
    PopoverLozengeButton::showEvent(event);
    // The lookup is repeated on later shows until a delegate is found, which also keeps the signal
    // from being connected twice.
    if (delegate_) return;
    if (DocumentWindowState* state = enclosingWindowState(this)) {
        delegate_ = TextEditorNavigationDelegate::of(*state, card_);
        connect(delegate_, &ObservableObject::changed, this, &MediaItemButton::refreshProgress);
        refreshProgress();
    }
}

void MediaItemButton::refreshProgress()
{
    const auto import = ingestion().get();
    // Another import in the slot replaces the one followed, and the old connection is cut so the
    // old one no longer updates this button. The weak pointer doesn't keep an import alive.
    if (import != followed_.lock()) {
        disconnect(followedChanges_);
        followed_ = import;
        if (import) followedChanges_ = connect(import.get(), &ObservableObject::changed, this, &MediaItemButton::refreshProgress);
    }
    const auto progress = import && !import->finished.get() ? import->progress.get() : std::nullopt;
    // A fraction of 0.424 shows as 42%; a finished import clears the text.
    setTrailingText(progress ? QStringLiteral("%1%").arg(qRound(progress->fraction() * 100)) : QString());
}

} // namespace vantle
