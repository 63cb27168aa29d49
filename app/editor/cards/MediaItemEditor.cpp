/*
 * Edits the settings of one movie item and can replace or remove the movie on its slide. Controls
 * write to the item, mostly through undo providers, and the item's changed signal brings the
 * values back through refresh, so the item stays the single source of what is shown. The providers
 * get their undo manager and the preview its player at the first showEvent, when the enclosing
 * window can be found. A running import is followed separately, through the ingestion slot.
 * Replacing or removing the movie can delete this editor, so code after such a write relies on
 * copies and guarded pointers.
 */
#include "app/editor/cards/MediaItemEditor.h"

#include "app/editor/cards/EnclosingWindowState.h"
#include "app/sources/views/VideoPlayerView.h"
#include "app/editor/inspector/IngestionProgressView.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "platform/media/MoviePlayer.h"
#include "app/editor/window/OpenPanel.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Settings.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/sources/MediaThumbnails.h"
#include "app/sources/views/MovieFramePublisherControls.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace vantle {

namespace {

QString percentText(float fraction) { return QString::asprintf("%1.0f%%", double(fraction) * 100.0); }

// Replacing or removing the slide's movie makes the movie panel drop this editor, so the
// undo step must not depend on the editor: it holds the slide (weakly) and swaps the two
// items on every undo and redo.
void setSlideMovie(const std::shared_ptr<Slide>& slide, std::shared_ptr<MediaItem> item, UndoManager* undoManager)
{
    // The old item is read before the slot is overwritten, and the undo step owns it so it can
    // come back. Going from A to B registers A; undoing calls this function again, which registers
    // B before setting A, and that gives the redo. Without an undo manager the item is simply
    // swapped.
    std::shared_ptr<MediaItem> previous = slide->mediaItem.get();
    if (undoManager)
        undoManager->registerUndo([weak = std::weak_ptr<Slide>(slide), previous, undoManager = QPointer<UndoManager>(undoManager)] {
            if (auto s = weak.lock()) setSlideMovie(s, previous, undoManager.data());
        });
    slide->mediaItem.set(std::move(item));
}

} // namespace

const std::vector<float>& MediaItemEditor::playbackSpeeds()
{
    // The same choices as the live movie controls.
    return MovieFramePublisherControls::playbackRates();
}

QString MediaItemEditor::speakerSymbol(float volume)
{
    // Both thirds are inclusive upper bounds, and only exactly 0 counts as silent: 0.2 gives
    // wave.1, 0.5 gives wave.2, and 1.2 gives wave.3.
    if (volume == 0.0f) return QStringLiteral("speaker.slash");
    if (volume <= 1.0f / 3.0f) return QStringLiteral("speaker.wave.1");
    if (volume <= 2.0f / 3.0f) return QStringLiteral("speaker.wave.2");
    return QStringLiteral("speaker.wave.3");
}

QString MediaItemEditor::followActionTitle(MediaItemFollowAction action)
{
    switch (action) {
    case MediaItemFollowAction::loop: return QStringLiteral("Loop");
    case MediaItemFollowAction::pause: return QStringLiteral("Pause");
    case MediaItemFollowAction::stop: return QStringLiteral("Stop");
    case MediaItemFollowAction::nextCard: return QStringLiteral("Next Card");
    }
    // Reached only by a value outside the listed actions, such as one cast from an unknown
    // integer.
    return {};
}

// The undo bindings are built from the member item_, because the parameter has been moved from by
// then. item_ must therefore be declared before the undo members, and the item must not be null.
MediaItemEditor::MediaItemEditor(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                                 std::shared_ptr<Slide> slide, std::shared_ptr<MediaItem> mediaItem,
                                 Binding<std::shared_ptr<MediaIngestion>> ingestion, QWidget* parent)
    : QWidget(parent),
      doc_(std::move(doc)),
      card_(std::move(card)),
      slide_(std::move(slide)),
      item_(std::move(mediaItem)),
      ingestion_(std::move(ingestion)),
      muteUndo_(Binding<bool>::to(item_->mute)),
      muteMicUndo_(Binding<bool>::to(item_->shouldMuteMicrophone)),
      volumeUndo_(Binding<float>::to(item_->volume)),
      followActionUndo_(Binding<MediaItemFollowAction>::to(item_->followAction)),
      opacityUndo_(Binding<float>::to(item_->opacity))
{
    auto* column = new QVBoxLayout(this);
    column_ = column;

    auto* buttons = new QHBoxLayout;
    replace_ = new QPushButton(SystemSymbol::icon(QStringLiteral("folder.badge.plus")), tr("Replace"), this);
    replace_->setDefault(true);   // the prominent button of the row
    remove_ = new QPushButton(SystemSymbol::icon(QStringLiteral("trash")), tr("Remove"), this);
    buttons->addWidget(replace_);
    buttons->addWidget(remove_);
    buttons->addStretch();
    column->addLayout(buttons);

    auto* fileRow = new QHBoxLayout;
    fileName_ = new QLabel(this);
    fileSize_ = new QLabel(this);
    fileRow->addWidget(fileName_);
    fileRow->addWidget(fileSize_);
    fileRow->addStretch();
    column->addLayout(fileRow);

    auto* form = new QFormLayout;
    muteVideo_ = new QCheckBox(tr("Mute Video"), this);
    muteMic_ = new QCheckBox(tr("Mute Mic"), this);
    form->addRow(muteVideo_);
    form->addRow(muteMic_);

    auto* volumeRow = new QHBoxLayout;
    volumeIcon_ = new QLabel(this);
    volume_ = new QSlider(Qt::Horizontal, this);
    // The slider counts percent and reaches past full volume: 120 is written as 1.2.
    volume_->setRange(0, 120);
    volume_->setAccessibleName(tr("Volume"));
    volumeRow->addWidget(volumeIcon_);
    volumeRow->addWidget(volume_);
    form->addRow(tr("Volume"), volumeRow);
    volumeText_ = new QLabel(this);
    form->addRow(volumeText_);

    // Each entry carries its action as an integer, which refresh looks up and the activated
    // handler casts back, so the order of entries can change freely.
    endAction_ = new QComboBox(this);
    for (auto action : {MediaItemFollowAction::loop, MediaItemFollowAction::pause, MediaItemFollowAction::stop,
                        MediaItemFollowAction::nextCard})
        endAction_->addItem(followActionTitle(action), int(action));
    form->addRow(tr("End Action"), endAction_);

    trim_ = new QPushButton(SystemSymbol::icon(QStringLiteral("timeline.selection")), tr("Trim"), this);
    form->addRow(trim_);

    speed_ = new QComboBox(this);
    // The label is rounded to two decimals, but the entry's data keeps the exact float that is
    // written to the item.
    for (float speed : playbackSpeeds()) speed_->addItem(QString::asprintf("%1.2fx", double(speed)), speed);
    speed_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(tr("Playback Speed"), speed_);

    auto* opacityRow = new QHBoxLayout;
    opacity_ = new QSlider(Qt::Horizontal, this);
    opacity_->setRange(0, 100);
    opacity_->setAccessibleName(tr("Opacity"));
    opacityText_ = new QLabel(this);
    opacityRow->addWidget(opacity_);
    opacityRow->addWidget(opacityText_);
    form->addRow(tr("Opacity"), opacityRow);
    column->addLayout(form);
    column->addStretch();   // the rows keep their own heights in a tall popover

    connect(replace_, &QPushButton::clicked, this, &MediaItemEditor::replace);
    connect(remove_, &QPushButton::clicked, this, &MediaItemEditor::remove);
    connect(trim_, &QPushButton::clicked, this, &MediaItemEditor::toggleTrimming);
    // refresh also sets this box, which emits toggled; without the flag a mere display update
    // would be written back as a user's edit. The sliders need the same guard.
    connect(muteVideo_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) muteUndo_.undoBinding().set(on);
    });
    connect(muteMic_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) muteMicUndo_.undoBinding().set(on);
    });
    connect(volume_, &QSlider::valueChanged, this, [this](int percent) {
        if (!refreshing_) volumeUndo_.undoBinding().set(float(percent) / 100.0f);
    });
    // activated comes only from a user's choice and not from setCurrentIndex, so the combo boxes
    // need no guard.
    connect(endAction_, &QComboBox::activated, this, [this](int index) {
        followActionUndo_.undoBinding().set(MediaItemFollowAction(endAction_->itemData(index).toInt()));
    });
    connect(speed_, &QComboBox::activated, this, [this](int index) {
        item_->playbackRate.set(speed_->itemData(index).toFloat());
    });
    connect(opacity_, &QSlider::valueChanged, this, [this](int percent) {
        if (!refreshing_) opacityUndo_.undoBinding().set(float(percent) / 100.0f);
    });
    connect(item_.get(), &ObservableObject::changed, this, &MediaItemEditor::refresh);
    if (doc_) connect(doc_.get(), &ObservableObject::changed, this, &MediaItemEditor::refreshFileSize);
    // Holders announce a new import through the card before they store it: the slot is
    // read again once the change is done.
    connect(card_.get(), &ObservableObject::changed, this, [this] {
        // The timer is bound to the editor, so a call still waiting when the editor is destroyed
        // is dropped.
        QTimer::singleShot(0, this, &MediaItemEditor::followIngestion);
    });
    followIngestion();
    refresh();
}

void MediaItemEditor::followIngestion()
{
    const auto held = ingestion_.get();
    // The same import keeps its view, so the frequent card changes don't rebuild it. Two nulls
    // also match, which means there is nothing to show or take away.
    if (held == (progressView_ ? progressView_->ingestion() : nullptr)) return;
    if (progressView_) {
        // Later: this may run inside a click on one of its buttons.
        progressView_->hide();
        progressView_->deleteLater();
        progressView_ = nullptr;
    }
    if (!held) return;
    // Dismissing in the view empties the slot; the editor follows at once.
    QPointer<MediaItemEditor> self = this;
    // The view gets a wrapper around the slot because a plain write to ingestion_ would not update
    // this editor. The wrapper checks that the editor still exists, since the view is deleted late
    // and may hold it longer.
    Binding<std::shared_ptr<MediaIngestion>> slot(
        [self] { return self ? self->ingestion_.get() : nullptr; },
        [self](std::shared_ptr<MediaIngestion> value) {
            if (!self) return;
            self->ingestion_.set(std::move(value));
            self->followIngestion();
        });
    progressView_ = new IngestionProgressView(held, slot, this);
    // The player, when there is one, holds the first row, so the progress goes directly below it.
    column_->insertWidget(player_ ? 1 : 0, progressView_);
}

void MediaItemEditor::setDocumentWindowState(DocumentWindowState* state)
{
    // A state set before the first show is kept, as showEvent searches for one only when none is
    // set. The player is not reloaded here.
    windowState_ = state;
    refreshFileSize();
}

UndoManager* MediaItemEditor::undoManager() const { return doc_ ? doc_->undoManager() : nullptr; }

void MediaItemEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The set-up runs once; hiding and showing the editor again keeps the player and the undo
    // providers as they are.
    if (appeared_) return;
    appeared_ = true;
    if (!windowState_) windowState_ = enclosingWindowState(parentWidget());
    UndoManager* manager = undoManager();
    // The manager is handed over before viewAppeared. There are two loops because a braced list
    // needs a single pointer type, and the bool and float providers differ.
    for (auto* provider : {&muteUndo_, &muteMicUndo_}) {
        provider->setUndoManager(manager);
        provider->viewAppeared();
    }
    for (auto* provider : {&volumeUndo_, &opacityUndo_}) {
        provider->setUndoManager(manager);
        provider->viewAppeared();
    }
    followActionUndo_.setUndoManager(manager);
    followActionUndo_.viewAppeared();
    refreshFileSize();
    // Loading waits for this point because movieURL asks the window state, which may have been
    // found only just above.
    loadPlayer(movieURL());
}

void MediaItemEditor::refresh()
{
    // Setting the controls below emits their change signals. The flag stops those from reaching
    // the item, which would otherwise receive values rounded to whole percents or clamped to a
    // slider's range.
    refreshing_ = true;
    fileName_->setText(item_->filename.get());
    muteVideo_->setChecked(item_->mute.get());
    muteMic_->setChecked(item_->shouldMuteMicrophone.get());
    muteMic_->setIcon(SystemSymbol::icon(muteMicSymbol()));
    const float volume = item_->volume.get();
    // The slider clamps what the label does not: a volume of 1.5 puts it at 120 while the label
    // reads 150%.
    volume_->setValue(qRound(volume * 100.0f));
    volumeText_->setText(percentText(volume));
    volumeSymbol_ = speakerSymbol(volume);
    volumeIcon_->setPixmap(SystemSymbol::icon(volumeSymbol_).pixmap(16, 16));
    volumeIcon_->setToolTip(volumeSymbol_);
    endAction_->setCurrentIndex(endAction_->findData(int(item_->followAction.get())));
    // The rate is matched by value; one that is not among the choices gives index -1 and leaves
    // the box without a selection.
    speed_->setCurrentIndex(speed_->findData(item_->playbackRate.get()));
    const float opacity = item_->opacity.get();
    opacity_->setValue(qRound(opacity * 100.0f));
    opacityText_->setText(percentText(opacity));
    trim_->setCheckable(true);
    // setChecked emits toggled but not clicked, so this doesn't run toggleTrimming again.
    trim_->setChecked(item_->trimming.get());
    if (player_) player_->refresh();
    refreshing_ = false;
}

QString MediaItemEditor::muteMicSymbol() const
{
    return item_->shouldMuteMicrophone.get() ? QStringLiteral("mic.slash.fill") : QStringLiteral("mic.fill");
}

void MediaItemEditor::refreshFileSize()
{
    const auto& media = doc_ ? doc_->container() : nullptr;
    const auto file = media ? media->child(item_->filename.get()) : nullptr;
    // Sizes use steps of 1000 with one decimal, so 1500000 bytes reads as 1.5 MB in an English
    // locale. Without a regular file the label is emptied, so no old size stays behind.
    if (file && file->isRegularFile())
        fileSize_->setText(QLocale().formattedDataSize(file->size(), 1,
                                                        QLocale::DataSizeSIFormat));
    else
        fileSize_->clear();
}

std::optional<QUrl> MediaItemEditor::movieURL() const
{
    // The window's file for this name comes first. The item's original URL is the fallback, which
    // lets a movie be previewed before the document can supply it.
    if (windowState_)
        if (auto url = windowState_->mediaURL(item_->filename.get())) return url;
    return item_->originalURL;
}

void MediaItemEditor::loadPlayer(const std::optional<QUrl>& url)
{
    // An unchanged URL keeps the running player. If the last attempt produced no player, the same
    // URL is tried again, which matters when an import ends.
    if (url == previewURL_ && player_) return;
    previewURL_ = url;
    // The old player goes before the new URL is examined, so a missing, remote or unreadable movie
    // leaves no earlier movie on show.
    delete player_;
    player_ = nullptr;
    if (!url || !url->isLocalFile()) return;
    std::unique_ptr<MoviePlayer> player;
    try {
        player = MoviePlayer::open(url->toLocalFile(), false);
    } catch (const std::exception&) {
        return;   // an unreadable movie shows no player; the file name row still names it
    }
    // The trim binding goes through a guarded pointer: with the editor gone it reads as no trim
    // and drops writes.
    QPointer<MediaItemEditor> self = this;
    player_ = new VideoPlayerView(std::move(player), Binding<bool>::to(item_->trimming),
                                  Binding<std::optional<MediaTrim>>(
                                      [self] { return self ? self->trimResult() : std::nullopt; },
                                      [self](std::optional<MediaTrim> trim) {
                                          if (self) self->setTrimResult(trim);
                                      }),
                                  this);
    player_->setMinimumHeight(200);
    player_->setPlaybackEndTimes(*item_);
    // The first row belongs to the player, which pushes a progress view already there down by one.
    column_->insertWidget(0, player_);
    player_->refresh();
}

std::optional<MediaTrim> MediaItemEditor::trimResult() const { return MediaTrim::read(*item_); }

void MediaItemEditor::setTrimResult(const std::optional<MediaTrim>& trim)
{
    // The trim is written to the item, so the card's observers are told by hand, and before the
    // change as the signal's name demands.
    emit card_->willChange();
    MediaTrim::write(item_, trim, undoManager());
}

void MediaItemEditor::toggleTrimming()
{
    emit card_->willChange();
    // The item's changed signal then runs refresh, which updates the button and the player.
    item_->trimming.set(!item_->trimming.get());
}

void MediaItemEditor::replace()
{
    emit card_->willChange();
    OpenPanel::chooseFile(this, MediaThumbnails::movieExtensions(), false,
                          [self = QPointer<MediaItemEditor>(this)](std::optional<QUrl> chosen) {
        // Nothing is changed if the user chose no file or the editor went away in the meantime.
        if (!self || !chosen) return;
        const QUrl url = *chosen;
        auto import = std::make_shared<MediaIngestion>(url);
        // Everything the rest needs is copied out: the write below makes the movie panel
        // show a new editor for the new item, which deletes this one.
        auto ingestion = self->ingestion_;
        auto doc = self->doc_;
        auto card = self->card_;
        auto slide = self->slide_;
        UndoManager* manager = self->undoManager();
        // The slot gets the import before ingest starts, so whoever reads the slot can show its
        // progress from the beginning.
        ingestion.set(import);
        import->releaseWhenDone(ingestion);
        // This item carries the chosen file's name and URL and enters the slide before the import
        // runs, so the slide has a movie in the meantime. It starts with default settings; those
        // of the replaced item are not carried over.
        auto provisional = std::make_shared<MediaItem>(
            url.fileName(), QStringLiteral("public.movie"), std::nullopt, nullptr, false, url, false, MediaTime::zero(),
            MediaItemFollowAction::pause, MediaItem::defaultVolume, 1.0f, 1.0f);
        setSlideMovie(slide, provisional, manager);
        // An editor still showing when the import ends previews the chosen file, whether
        // the import worked or not.
        if (self)
            QObject::connect(import.get(), &ObservableObject::changed, self.data(), [self, import, url] {
                // The signal also comes for changes during the import, so the finished flag is
                // tested each time.
                if (self && import->finished.get()) self->loadPlayer(url);
            });
        import->ingest(doc, card, manager, Settings::shared().ingestConfirmationAtLength.get());
        // The import may already be finished when ingest returns, so the result is checked here
        // too. If the signal has loaded the same URL by then, loadPlayer returns at once.
        if (self && import->finished.get()) self->loadPlayer(url);
    });
}

void MediaItemEditor::remove()
{
    // The card announces the change while the slide still holds the old item.
    emit card_->willChange();
    // The movie panel replaces this editor with its drop zone once the item is gone.
    setSlideMovie(slide_, nullptr, undoManager());
}

} // namespace vantle
