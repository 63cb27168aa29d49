/*
 * Edits one slide's background picture through a popover and image drops. Picking, replacing,
 * removing and dropping all end in writeBackground(), which skips a name already set and sends the
 * rest through UndoableWrite; setFill() does the same for the content mode. New files pass through
 * CardMediaFiles::add() first, and the slide gets the name it returns.
 */
#include "app/editor/cards/BackgroundImageButton.h"

#include "app/editor/cards/CardImagePreview.h"
#include "app/editor/cards/CardMediaFiles.h"
#include "app/editor/cards/LozengePopover.h"
#include "app/shell/UndoableWrite.h"
#include "app/editor/window/OpenPanel.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/FileWrapperImage.h"
#include "app/sources/MediaThumbnails.h"
#include "platform/core/FileWrapper.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantle {

BackgroundImageButton::BackgroundImageButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                                             std::shared_ptr<Slide> slide, UndoManager* undoManager, QWidget* parent)
    : PopoverLozengeButton(QString(), "photo.fill", parent), doc_(std::move(doc)), card_(std::move(card)),
      slide_(std::move(slide)), undoManager_(undoManager)
{
    setAcceptsImageDrops(true);
    refresh();
}

void BackgroundImageButton::refresh()
{
    setText(slide_->backgroundImageFilename.get().value_or(QString()));
    updateGeometry();
}

void BackgroundImageButton::writeBackground(std::optional<QString> filename)
{
    // Comparing the optionals first keeps a repeated choice, or a removal where nothing is set,
    // from adding an undo step.
    if (filename == slide_->backgroundImageFilename.get()) return;
    emit card_->willChange();
    // The binding captures the slide's shared pointer and not the button, so writing through it
    // later doesn't depend on this widget still existing.
    auto slide = slide_;
    UndoableWrite::write(undoManager_,
                         Binding<std::optional<QString>>([slide] { return slide->backgroundImageFilename.get(); },
                                                         [slide](std::optional<QString> name) {
                                                             slide->backgroundImageFilename.set(std::move(name));
                                                         }),
                         std::move(filename));
}

void BackgroundImageButton::replaceWith(const QUrl& file)
{
    if (const std::optional<QString> stored = CardMediaFiles::add(*doc_, file)) writeBackground(*stored);
}

void BackgroundImageButton::chooseDocumentImage(const QString& filename)
{
    // A name the document doesn't hold is ignored, so the slide isn't pointed at a file that isn't
    // there.
    if (doc_->container()->child(filename)) writeBackground(filename);
}

void BackgroundImageButton::remove() { writeBackground(std::nullopt); }

void BackgroundImageButton::setFill(bool fill)
{
    const Slide::ContentMode mode = fill ? Slide::ContentMode::fill : Slide::ContentMode::fit;
    if (mode == slide_->backgroundMode.get()) return;
    auto slide = slide_;
    UndoableWrite::write(undoManager_,
                         Binding<Slide::ContentMode>([slide] { return slide->backgroundMode.get(); },
                                                     [slide](Slide::ContentMode m) { slide->backgroundMode.set(m); }),
                         mode);
}

void BackgroundImageButton::dropImages(const QList<QUrl>& images)
{
    // Each dropped image is stored but the slide is written at most once, so a drop makes one undo
    // step. If a.png and b.png are stored and c.png fails, b.png's stored name wins; if none is
    // stored, the background stays.
    std::optional<QString> last;
    for (const QUrl& image : images)
        if (auto stored = CardMediaFiles::add(*doc_, image)) last = stored;
    if (last) writeBackground(*last);
}

void BackgroundImageButton::fillPopover(LozengePopover& popover)
{
    auto* row = new QHBoxLayout;
    auto* picker = new QComboBox(&popover);
    picker->setObjectName("documentImages");
    const QString current = slide_->backgroundImageFilename.get().value_or(QString());
    for (const auto& [name, child] : doc_->container()->children()) {
        if (!child->isRegularFile()) continue;
        if (!MediaThumbnails::imageExtensions().contains(QFileInfo(name).suffix().toLower())) continue;
        picker->addItem(name);
    }
    // findText() gives -1 when the current background isn't listed, which leaves the box without a
    // selection instead of showing the first picture as chosen.
    picker->setCurrentIndex(picker->findText(current));
    auto* replace = new QPushButton(tr("Replace..."), &popover);
    auto* remove = new QPushButton(tr("Remove"), &popover);
    auto* mode = new QComboBox(&popover);
    mode->setObjectName("contentMode");
    mode->addItem(tr("Fit"));
    mode->addItem(tr("Fill"));
    mode->setCurrentIndex(slide_->backgroundMode.get() == Slide::ContentMode::fill ? 1 : 0);
    row->addWidget(picker);
    row->addWidget(replace);
    row->addWidget(remove);
    row->addWidget(mode);
    popover.content()->addLayout(row);
    if (QLabel* preview = CardImagePreview::make(*doc_, current, &popover)) popover.content()->addWidget(preview);

    // activated fires for the user's choice and not for setCurrentIndex(), so filling the popover
    // writes nothing to the slide.
    connect(picker, &QComboBox::activated, this, [this, picker](int index) { chooseDocumentImage(picker->itemText(index)); });
    connect(replace, &QPushButton::clicked, this, [this] {
        OpenPanel::chooseFile(window(), MediaThumbnails::imageExtensions(), false,
                              [self = QPointer(this)](std::optional<QUrl> chosen) {
                                  // The answer comes through a callback, by which time the button
                                  // may be gone; a cancelled choice has no URL.
                                  if (self && chosen) self->replaceWith(*chosen);
                              });
    });
    connect(remove, &QPushButton::clicked, this, &BackgroundImageButton::remove);
    // Index 1 is Fill because it was added second; the initial index above relies on the same
    // order.
    connect(mode, &QComboBox::activated, this, [this](int index) { setFill(index == 1); });
}

} // namespace vantle
