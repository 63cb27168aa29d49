/*
 * Turns one picture line of a card's text into a button whose popover or a file drop rewrites that
 * line. Each action builds a new card text with CardMediaFiles and passes it to writeText, the one
 * place here that writes the text. Files go into the document first, and the text then names them
 * as they were stored.
 */
#include "app/editor/cards/InlineCardImageButton.h"

#include "app/editor/cards/CardImagePreview.h"
#include "app/editor/cards/CardMediaFiles.h"
#include "app/editor/cards/LozengePopover.h"
#include "app/shell/UndoableWrite.h"
#include "app/editor/window/OpenPanel.h"
#include "app/model/Card.h"
#include "app/model/TarquelleDoc.h"
#include "app/sources/MediaThumbnails.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

// The base class is initialised before the members, so it takes the file name as its label before
// filename_ moves it away.
InlineCardImageButton::InlineCardImageButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                                             QString filename, UndoManager* undoManager, QWidget* parent)
    : PopoverLozengeButton(filename, "photo.on.rectangle.angled", parent), doc_(std::move(doc)),
      card_(std::move(card)), filename_(std::move(filename)), undoManager_(undoManager)
{
    setAcceptsImageDrops(true);
}

void InlineCardImageButton::writeText(const QString& text)
{
    // Equal text returns before the undoable write, so an action that changes nothing adds no undo
    // step.
    if (text == card_->text()) return;
    // The binding's closures hold this shared pointer and not the button, so they stay valid once
    // the button is gone.
    auto card = card_;
    UndoableWrite::write(undoManager_,
                         Binding<QString>([card] { return card->text(); }, [card](QString t) { card->setText(std::move(t)); }),
                         text);
}

void InlineCardImageButton::replaceWith(const QUrl& file)
{
    // A file that can't be stored leaves the card text as it was.
    const std::optional<QString> stored = CardMediaFiles::add(*doc_, file);
    if (!stored) return;
    writeText(CardMediaFiles::replacingImageLine(card_->text(), filename_, CardMediaFiles::imageLine(*stored)));
}

void InlineCardImageButton::moveToBackground()
{
    // The background takes the picture outright; only the text change is undoable, so an
    // undo brings the line back and keeps the background.
    if (const auto& slide = card_->slide.get()) slide->backgroundImageFilename.set(filename_);
    writeText(CardMediaFiles::replacingImageLine(card_->text(), filename_, QString()));
}

void InlineCardImageButton::remove()
{
    writeText(CardMediaFiles::replacingImageLine(card_->text(), filename_, QString()));
}

void InlineCardImageButton::dropImages(const QList<QUrl>& images)
{
    // Every picture joins the folder; the first takes the line's place, the others find
    // it gone. Only the image line changes: the name in spoken text stays as written.
    QString text = card_->text();
    // The edits gather in a local text and are written once, so a drop of several files is a
    // single undo step. With a.png and b.png dropped on the line of old.png, a.png replaces
    // old.png, and b.png is stored but finds no line for old.png. If a.png can't be stored, b.png
    // takes the place.
    for (const QUrl& image : images) {
        const std::optional<QString> stored = CardMediaFiles::add(*doc_, image);
        if (!stored) continue;
        text = CardMediaFiles::replacingImageLine(text, filename_, CardMediaFiles::imageLine(*stored));
    }
    writeText(text);
}

void InlineCardImageButton::fillPopover(LozengePopover& popover)
{
    auto* buttons = new QHBoxLayout;
    auto* replace = new QPushButton(tr("Replace..."), &popover);
    auto* background = new QPushButton(tr("Move to background"), &popover);
    auto* remove = new QPushButton(tr("Remove"), &popover);
    for (QPushButton* button : {replace, background, remove}) {
        button->setDefault(true);
        buttons->addWidget(button);
    }
    popover.content()->addLayout(buttons);
    if (QLabel* preview = CardImagePreview::make(*doc_, filename_, &popover)) popover.content()->addWidget(preview);

    connect(replace, &QPushButton::clicked, this, [this] {
        // The button may be destroyed while the user is choosing, so the callback checks a guarded
        // pointer as well as whether a file was chosen.
        OpenPanel::chooseFile(window(), MediaThumbnails::imageExtensions(), false,
                              [self = QPointer(this)](std::optional<QUrl> chosen) {
                                  if (self && chosen) self->replaceWith(*chosen);
                              });
    });
    connect(background, &QPushButton::clicked, this, &InlineCardImageButton::moveToBackground);
    connect(remove, &QPushButton::clicked, this, &InlineCardImageButton::remove);
}

} // namespace vantle
