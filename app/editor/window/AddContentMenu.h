// The menu that adds content to one card: a background image, a movie, the looping sample
// background movie, an image to generate, a second camera, a shared display, window or
// application, a music cue and triggers. It is built again every time it is about to
// show, from the card, the screen capture lists and the video sources at that moment.
// The second camera, shared source, music cue and slide movie are written through undo
// providers (one undo step each, on the document's undo manager); triggers and the
// generated image register none; the file items leave their undo step to the import.
// Items that finish write false to `open`. Main thread.
#pragma once

#include "app/shell/Binding.h"
#include "app/shell/UndoProvider.h"

#include <QMenu>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantle {

class Card;
class MediaIngestion;
class MediaItem;
class MusicControl;
class ScreenCapture;
class TarquelleDoc;
class VideoSourcesState;

class AddContentMenu : public QMenu {
    Q_OBJECT
public:
    // The sample background movie's name among the sample content.
    static const QString backgroundMovieName;   // "pellory-tv-background.mov"

    // Over the installed screen capture (none: its lists are empty) and video sources.
    AddContentMenu(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                   Binding<std::shared_ptr<MediaIngestion>> ingestion, Binding<bool> open, QWidget* parent = nullptr);
    AddContentMenu(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card,
                   Binding<std::shared_ptr<MediaIngestion>> ingestion, Binding<bool> open,
                   ScreenCapture* screenCapture, VideoSourcesState& videoSources, QWidget* parent = nullptr);

    // Builds the items again from the current state.
    void rebuild();

    // The item of that title (searching submenus too); null when there is none.
    QAction* action(const QString& title) const;

private:
    void chooseAndImport(bool background);
    void attachBackgroundMovie();
    std::shared_ptr<MediaItem> slideMediaItem() const;
    void setSlideMediaItem(std::shared_ptr<MediaItem> item);
    QAction* addAction(QMenu* menu, const QString& title, const QString& symbol, std::function<void()> action);

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    Binding<std::shared_ptr<MediaIngestion>> ingestion_;
    Binding<bool> open_;
    ScreenCapture* screenCapture_;
    VideoSourcesState& videoSources_;
    // Kept for the menu's life: their undo steps refer to them.
    UndoProvider<std::shared_ptr<MediaItem>> mediaItem_;
    UndoProvider<std::optional<QString>> cameraSourceName_;
    UndoProvider<std::optional<QString>> sharedSourceName_;
    UndoProvider<std::shared_ptr<MusicControl>> musicControl_;
};

} // namespace vantle
