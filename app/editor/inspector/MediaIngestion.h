// One import of a file into a card: a movie becomes the slide's movie (remembering the
// dropped file's address), a picture goes into the image slot it was given (with none it
// only joins the "Media" folder), any other file is copied into the "Media" folder. A movie that is
// long (over "ingest-conversion-prompt-max-length" seconds), whose length cannot be
// read, or that was dropped with Alt held asks first (requestingConfirmation) and waits
// for shouldIngest. A movie is then converted on a worker (progress shows how far; cancel
// stops it and changes nothing) and a picture larger than 1920 x 1080 is scaled to a
// height of 1080 and stored as PNG. The card's change is one undo step. A movie that
// cannot be converted is embedded as it is, with recoveryText set (and `error` telling
// why); any other file that cannot be read or converted changes nothing and sets `error`
// alone. notice() tells the two apart for the user. Movies and other files
// are never read into memory: the document holds them open and a save copies them file
// to file; a movie or other file of the name and size of one the document has is compared
// with it on a worker, piece by piece, with progress for a large one. Main thread.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "app/editor/inspector/IngestionProgress.h"
#include "app/model/SlideImageType.h"
#include "app/shell/Binding.h"
#include "platform/media/MovieTranscoder.h"

#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <thread>
#include <memory>
#include <optional>

namespace vantle {

class Card;
class FileWrapper;
class TarquelleDoc;
class UndoManager;

class MediaIngestion : public ObservableObject, public std::enable_shared_from_this<MediaIngestion> {
    Q_OBJECT
public:
    enum class Kind { movie, image, other, folder };

    static const QString reencodeFailedText;   // the recovery text after a failed conversion

    // `altHeld`: Alt was held when the import was asked for (none: read the keyboard now).
    explicit MediaIngestion(QUrl url, std::optional<bool> altHeld = std::nullopt);
    // Stops a conversion still running and waits for its worker.
    ~MediaIngestion() override;

    QUuid id() const { return id_; }
    const QUrl& url() const { return url_; }
    bool shouldPrompt() const { return shouldPrompt_; }
    quint64 fileSize() const { return fileSize_; }
    // Seconds; set before the import asks, none when it could not be read.
    std::optional<double> duration() const { return duration_; }

    Published<std::optional<bool>> shouldIngest{this};
    Published<bool> requestingConfirmation{this, false};
    Published<bool> shouldReencode{this, true};
    Published<std::optional<QString>> recoveryText{this};
    Published<std::optional<QString>> error{this};
    // Set while a movie is being converted (in milliseconds of movie time) or a large one
    // compared with a member of its name (in bytes); completed reaches total when it is done.
    Published<std::optional<IngestionProgress>> progress{this};
    // True once the import ended (imported, left in place, cancelled or failed).
    Published<bool> finished{this, false};

    // What the user is told about an ended import that did not go as asked: `added` when
    // the file went in as it was (its conversion failed), false when nothing was added.
    struct Notice {
        bool added = false;
        QString text;
    };
    // None while the import runs, and once it went as asked, was left in place or cancelled.
    std::optional<Notice> notice() const;

    // The kind of file, by its name's extension.
    static Kind kind(const QString& path);

    // The image slot a picture goes into (none: no slot, the slide is left alone). A fragment slot
    // takes the file into "Media" without naming it anywhere; the branding slot needs no
    // card. Set before ingest().
    void setImageDestination(std::optional<SlideImageType> destination) { destination_ = std::move(destination); }

    // Starts the import into `card`; `confirmAtLength` is the length in seconds above
    // which a movie asks. Images and other files are done when this returns.
    void ingest(std::shared_ptr<TarquelleDoc> document, std::shared_ptr<Card> card, UndoManager* undoManager,
                double confirmAtLength);
    // Empties `slot` on the next main-loop turn after this import ended without an error,
    // when it still holds this import; an import that failed stays for its views to show.
    void releaseWhenDone(Binding<std::shared_ptr<MediaIngestion>> slot);
    // Ends an import that waits for its answer or whose movie is being converted: the
    // conversion stops, its partial file is removed and nothing is imported.
    void cancel();

    // Converts a movie for embedding (input path, output path), on a worker thread: it
    // reports progress and stops when `cancelled` turns true. None installed: embedding
    // copies the original file and says so through recoveryText.
    using MovieConverter = std::function<MovieTranscoder::Result(
        const QString& input, const QString& output, const std::atomic<bool>& cancelled,
        const MovieTranscoder::Progress& progress)>;
    static void setMovieConverter(MovieConverter converter);

    // Shows the embed question of an import that asks while no view was attached to it
    // (an import started where no host shows the question would otherwise wait for
    // ever). Installed by the editor; none brings back the waiting.
    using ConfirmationPresenter = std::function<void(const std::shared_ptr<MediaIngestion>& ingestion)>;
    static void setConfirmationPresenter(ConfirmationPresenter presenter);
    // Set by the view that shows this import's question.
    void markConfirmationShown() { confirmationShown_ = true; }

private:
    void storePicture(const QString& stored, UndoManager* undo);
    void continueMovie(bool ingestFile);
    void convertMovie();
    void conversionEnded(const MovieTranscoder::Result& result, const QString& converted);
    void storeMovie(const QString& source);
    void placeMovie(const std::shared_ptr<FileWrapper>& file, const QString& name, bool sameAsMember,
                    const QString& type);
    void storeOther(const std::shared_ptr<FileWrapper>& file, const QString& name);
    // Calls `then` with whether `file` holds the same bytes as the document's member
    // `member`: at once when it has none of that size, else once a worker has compared them
    // (never after cancel).
    void compareWithMember(const std::shared_ptr<FileWrapper>& file, const QString& member,
                           std::function<void(bool same)> then);
    void finish(std::optional<QString> failure = std::nullopt);

    // Shared with the worker that converts: it outlives this object when need be.
    struct Conversion {
        std::atomic<bool> cancelled{false};
        QTemporaryDir scratch;
    };

    QUuid id_;
    QUrl url_;
    bool shouldPrompt_ = false;
    quint64 fileSize_ = 0;
    std::optional<double> duration_;
    std::shared_ptr<TarquelleDoc> document_;
    std::shared_ptr<Card> card_;
    UndoManager* undoManager_ = nullptr;
    bool confirmationShown_ = false;
    std::optional<SlideImageType> destination_;
    std::shared_ptr<Conversion> conversion_;
    // Set while a worker compares a file with the member of its name; true stops it.
    std::shared_ptr<std::atomic<bool>> comparisonCancelled_;
    std::thread worker_;
};

} // namespace vantle
