/*
 * Builds a silent movie player for a media item the first time the widget is shown, or a message
 * label if the file can't be found or opened. Later changes of the item are passed to the player,
 * and trims travel back through a binding to MediaTrim, which reads and writes the item.
 */
#include "app/editor/cards/BigVideoPreview.h"

#include "app/editor/cards/EnclosingWindowState.h"
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Slide.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/Log.h"
#include "platform/core/UndoManager.h"
#include "platform/media/MoviePlayer.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace vantle {

BigVideoPreview::BigVideoPreview(std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                                 std::shared_ptr<MediaItem> mediaItem, DocumentWindowState* documentWindowState,
                                 UndoManager* undoManager, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), slide_(std::move(slide)), item_(std::move(mediaItem)),
      windowState_(documentWindowState), undoManager_(undoManager)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setAlignment(Qt::AlignCenter);
    // Another view raising the item's trimming flag opens the bar here; opacity follows too.
    connect(item_.get(), &ObservableObject::changed, this, [this] {
        // The item can change before the first showing, or when only the message is shown; there
        // is no player to update then.
        if (!playerView_) return;
        playerView_->setOpacity(item_->opacity.get());
        playerView_->refresh();
    });
}

void BigVideoPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loading happens once per widget. Hiding and showing it again keeps the same player or
    // message, so a movie that turns up later isn't picked up here.
    if (appeared_) return;
    appeared_ = true;
    appear();
}

std::optional<QUrl> BigVideoPreview::movieURL() const
{
    // The window state's file for this name comes first; the item's original URL is the fallback
    // and may be empty too, which appear() reports as missing.
    if (windowState_)
        if (auto url = windowState_->mediaURL(item_->filename.get())) return url;
    return item_->originalURL;
}

void BigVideoPreview::appear()
{
    // Looked up on showing and not in the constructor, because the widget may be placed into its
    // window only after it is built.
    if (!windowState_) windowState_ = enclosingWindowState(parentWidget());
    const auto url = movieURL();
    if (!url || !url->isLocalFile() || !QFileInfo(url->toLocalFile()).isFile()) {
        showMissing(tr("The movie file \u201c%1\u201d is missing from the document.").arg(item_->filename.get()));
        return;
    }
    std::unique_ptr<MoviePlayer> player;
    try {
        // Silent, whatever the item's own sound settings say.
        player = MoviePlayer::open(url->toLocalFile(), false);
    } catch (const std::exception& error) {
        logLine(QStringLiteral("Could not open the movie preview: ") + QString::fromUtf8(error.what()));
        showMissing(tr("The movie file \u201c%1\u201d cannot be played.").arg(item_->filename.get()));
        return;
    }
    // The trim binding is handed to the player view, so it holds a guarded pointer: once the
    // preview is gone, reads give no trim and writes do nothing.
    QPointer<BigVideoPreview> self = this;
    playerView_ = new VideoPlayerView(
        std::move(player), Binding<bool>::to(item_->trimming),
        Binding<std::optional<VideoPlayerView::TrimResult>>(
            [self] { return self ? self->trimResult() : std::nullopt; },
            [self](std::optional<VideoPlayerView::TrimResult> trim) {
                if (self) self->setTrimResult(trim);
            }),
        this);
    playerView_->setOpacity(item_->opacity.get());
    playerView_->setPlaybackEndTimes(*item_);
    playerView_->seek(item_->startTime.get().seconds());
    layout()->addWidget(playerView_);
    playerView_->refresh();
}

void BigVideoPreview::showMissing(const QString& reason)
{
    missing_ = new QLabel(reason, this);
    missing_->setObjectName(QStringLiteral("missingMessage"));
    missing_->setWordWrap(true);
    missing_->setAlignment(Qt::AlignCenter);
    layout()->addWidget(missing_);
}

std::optional<VideoPlayerView::TrimResult> BigVideoPreview::trimResult() const
{
    return MediaTrim::read(*item_);
}

void BigVideoPreview::setTrimResult(const std::optional<VideoPlayerView::TrimResult>& trim)
{
    // The card announces the change before the item is altered, so this must stay ahead of the
    // write.
    emit card_->willChange();
    // The guarded pointer gives null if the undo manager has been destroyed.
    MediaTrim::write(item_, trim, undoManager_.data());
}

} // namespace vantle
