// The editor of a card slide's movie, shown by the card's movie panel while the slide has
// one: the file's name and size, "Replace" and "Remove", and the playback settings (mute,
// microphone mute, volume, end action, trim, speed, opacity). Each setting is written
// straight into the media item; all but the trim, the trimming flag and the speed go
// through the document's undo manager, one step per write. While the movie panel's import
// slot holds an import, its progress (or, after a failed conversion, its recovery
// message) shows under the preview. The preview is silent and plays the item's kept
// stretch, as it is when the preview is made. Main thread.
#pragma once

#include "app/shell/MediaTrim.h"
#include "app/shell/Binding.h"
#include "app/shell/UndoProvider.h"
#include "app/model/MediaItemFollowAction.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace vantle {

class Card;
class DocumentWindowState;
class IngestionProgressView;
class MediaIngestion;
class MediaItem;
class Slide;
class VideoPlayerView;
class TarquelleDoc;

class MediaItemEditor : public QWidget {
    Q_OBJECT
public:
    // The speeds offered, in order.
    static const std::vector<float>& playbackSpeeds();
    // The speaker symbol for a volume (1 is full volume): "speaker.slash" at exactly 0,
    // else one, two or three waves up to a third, two thirds, and above.
    static QString speakerSymbol(float volume);
    // "Loop", "Pause", "Stop", "Next Card".
    static QString followActionTitle(MediaItemFollowAction action);

    MediaItemEditor(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                    std::shared_ptr<MediaItem> mediaItem, Binding<std::shared_ptr<MediaIngestion>> ingestion,
                    QWidget* parent = nullptr);

    // The window's state, which finds the movie inside the document package; without one
    // the editor looks for it on the nearest document window when shown.
    void setDocumentWindowState(DocumentWindowState* state);

    // The movie the preview plays; none while no file was found.
    const std::optional<QUrl>& previewURL() const { return previewURL_; }
    // The trim as the player view reads and confirms it.
    std::optional<MediaTrim> trimResult() const;
    void setTrimResult(const std::optional<MediaTrim>& trim);

    // The progress of the import the slot holds; none while it holds none.
    IngestionProgressView* progressView() const { return progressView_; }
    // The player of previewURL(), with its trimming bar; none while the movie cannot be opened.
    VideoPlayerView* playerView() const { return player_; }
    QPushButton* replaceButton() const { return replace_; }
    QPushButton* removeButton() const { return remove_; }
    QLabel* fileNameLabel() const { return fileName_; }
    // Empty while the package holds no contents of that name.
    QLabel* fileSizeLabel() const { return fileSize_; }
    QCheckBox* muteVideoToggle() const { return muteVideo_; }
    QCheckBox* muteMicToggle() const { return muteMic_; }
    QSlider* volumeSlider() const { return volume_; }   // 0 ... 120 (per cent)
    QLabel* volumeText() const { return volumeText_; }
    QString volumeSymbol() const { return volumeSymbol_; }
    QString muteMicSymbol() const;
    QComboBox* endActionPicker() const { return endAction_; }
    QPushButton* trimButton() const { return trim_; }
    QComboBox* speedPicker() const { return speed_; }
    QSlider* opacitySlider() const { return opacity_; }   // 0 ... 100 (per cent)
    QLabel* opacityText() const { return opacityText_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void refreshFileSize();
    // Shows the progress of the import the slot holds now, or none.
    void followIngestion();
    void loadPlayer(const std::optional<QUrl>& url);
    std::optional<QUrl> movieURL() const;
    UndoManager* undoManager() const;
    void replace();
    void remove();
    void toggleTrimming();

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    std::shared_ptr<MediaItem> item_;
    Binding<std::shared_ptr<MediaIngestion>> ingestion_;
    QPointer<DocumentWindowState> windowState_;
    std::optional<QUrl> previewURL_;
    QVBoxLayout* column_ = nullptr;
    VideoPlayerView* player_ = nullptr;   // while the movie could be opened
    IngestionProgressView* progressView_ = nullptr;

    UndoProvider<bool> muteUndo_;
    UndoProvider<bool> muteMicUndo_;
    UndoProvider<float> volumeUndo_;
    UndoProvider<MediaItemFollowAction> followActionUndo_;
    UndoProvider<float> opacityUndo_;

    QPushButton* replace_;
    QPushButton* remove_;
    QLabel* fileName_;
    QLabel* fileSize_;
    QCheckBox* muteVideo_;
    QCheckBox* muteMic_;
    QSlider* volume_;
    QLabel* volumeText_;
    QLabel* volumeIcon_;
    QString volumeSymbol_;
    QComboBox* endAction_;
    QPushButton* trim_;
    QComboBox* speed_;
    QSlider* opacity_;
    QLabel* opacityText_;
    bool appeared_ = false;
    bool refreshing_ = false;
};

} // namespace vantle
