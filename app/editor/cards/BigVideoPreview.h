// The deck slide editor's preview of a card's movie: once on screen it finds the movie
// (the document package's file, else where it was taken from), plays it silently with
// inline controls from the media item's start to its end at the item's opacity, and opens
// its trimming bar while the item's trimming flag is raised. A confirmed trim is written
// back into the item as one undo step. A movie that cannot be found or read shows a
// message naming the file instead, and changes nothing. Main thread.
#pragma once

#include "app/sources/views/VideoPlayerView.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace vantle {

class Card;
class DocumentWindowState;
class MediaItem;
class Slide;
class UndoManager;

class BigVideoPreview : public QWidget {
    Q_OBJECT
public:
    // Without a window state the preview looks for one around itself when it is shown.
    BigVideoPreview(std::shared_ptr<Card> card, std::shared_ptr<Slide> slide, std::shared_ptr<MediaItem> mediaItem,
                    DocumentWindowState* documentWindowState, UndoManager* undoManager, QWidget* parent = nullptr);

    // None until the preview was shown with a movie it could open.
    VideoPlayerView* playerView() const { return playerView_; }
    // The message shown when the movie could not be found or read; none otherwise.
    QLabel* missingMessage() const { return missing_; }

    std::optional<VideoPlayerView::TrimResult> trimResult() const;
    void setTrimResult(const std::optional<VideoPlayerView::TrimResult>& trim);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void appear();
    std::optional<QUrl> movieURL() const;
    void showMissing(const QString& reason);

    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    std::shared_ptr<MediaItem> item_;
    QPointer<DocumentWindowState> windowState_;
    QPointer<UndoManager> undoManager_;
    VideoPlayerView* playerView_ = nullptr;
    QLabel* missing_ = nullptr;
    bool appeared_ = false;
};

} // namespace vantle
