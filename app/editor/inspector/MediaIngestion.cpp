/*
 * Takes one file into the document, on a path chosen by kind(): a folder is refused, a picture is
 * converted and stored before ingest() returns, a movie may wait for an answer and for a
 * conversion, and any other file goes straight to the comparison with a member of its name.
 * Conversion and comparison run on worker_, which hands results back through queued calls, so
 * published values change on the main thread. conversion_ and comparisonCancelled_ show cancel()
 * and the destructor what is running. Each path that ends goes through finish(), and callbacks
 * arriving after that check `finished` and do nothing.
 */
#include "app/editor/inspector/MediaIngestion.h"

#include "app/editor/inspector/PictureConversion.h"
#include "app/model/Card.h"
#include "app/model/CardImport.h"
#include "app/model/MediaItem.h"
#include "app/model/ScriptCardEdits.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/UndoManager.h"
#include "platform/media/MovieReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTimer>


namespace vantle {

// Appended by notice() on a second line after the reason. It is also set when re-encoding was
// wanted but no converter is installed.
const QString MediaIngestion::reencodeFailedText = QStringLiteral(
    "Couldn't re-encode, copied original file instead. You can hold Option (⌥) when dropping your video to skip "
    "conversion if this keeps happening.");

namespace {
MediaIngestion::MovieConverter& converter()
{
    // Starts out empty, and an empty converter makes continueMovie() embed the original. As a
    // local static it is created on first use, whatever the order in which other statics are set
    // up.
    static MediaIngestion::MovieConverter installed;
    return installed;
}

MediaIngestion::ConfirmationPresenter& confirmationPresenter()
{
    // Empty until one is installed; ingest() then only raises requestingConfirmation and waits.
    static MediaIngestion::ConfirmationPresenter installed;
    return installed;
}

QString movieType(const QString& path)
{
    // Lower-cased first, so "CLIP.MOV" counts as "mov". A suffix not listed here gets the general
    // movie type.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"mp4" || suffix == u"m4v") return QStringLiteral("public.mpeg-4");
    if (suffix == u"mov") return QStringLiteral("com.apple.quicktime-movie");
    return QStringLiteral("public.movie");
}

// Used both for a movie stored in the document and for one left in place: `filename` is a member's
// name in the first case and the file's own name in the second, while `originalURL` is the dropped
// file's address in both.
std::shared_ptr<MediaItem> movieItem(const QString& filename, const QString& type, std::optional<QUrl> originalURL)
{
    return std::make_shared<MediaItem>(filename, type, std::nullopt, nullptr, false, std::move(originalURL), false,
                                       MediaTime::zero(), MediaItemFollowAction::pause, MediaItem::defaultVolume,
                                       MediaItem::defaultPlaybackRate, MediaItem::defaultOpacity);
}

std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error, so a broken read shows only here. An
    // empty file is no failure: it gives an empty array, not none.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// The file at `path`, opened but not read: its bytes are copied file to file when the
// document is saved. None when it cannot be opened or is no regular file.
std::shared_ptr<FileWrapper> openFile(const QString& path)
{
    // A thrown error becomes a log line and a null result, so callers have a single failure to
    // test. A path that opens but is no regular file gives null without a log line.
    try {
        auto file = FileWrapper::read(path);
        if (file->isRegularFile()) return file;
    } catch (const std::exception& e) {
        logLine(QString::fromUtf8(e.what()));
    }
    return nullptr;
}

// Stores a picture's bytes in the "Media" folder under a safe name no other file has (the
// same picture again keeps its name) and returns the name used.
QString store(TarquelleDoc& document, const QString& preferred, const std::shared_ptr<FileWrapper>& file)
{
    FileWrapper& folder = *document.container();
    const QString name = CardImport::safeMediaName(preferred);
    // Only a member with the same name and the same contents is reused; different contents under
    // that name get a new unique name. The comparison runs right here, as a picture's bytes are
    // already in memory.
    if (const auto existing = folder.child(name); existing && FileWrapper::sameContents(*existing, *file)) return name;
    const QString unique = CardImport::uniqueMediaName(name, folder);
    folder.setChild(unique, file);
    return unique;
}

// The card's slide, made (with undo) when it has none.
std::shared_ptr<Slide> slideOf(const std::shared_ptr<Card>& card, UndoManager* undo)
{
    // Callers open an undo group first, so that making the slide and filling it are undone
    // together.
    if (auto slide = card->slide.get()) return slide;
    auto slide = std::make_shared<Slide>();
    ScriptCardEdits::setSlide(card, slide, undo);
    return slide;
}
} // namespace

MediaIngestion::MediaIngestion(QUrl url, std::optional<bool> altHeld)
    : id_(QUuid::createUuid()), url_(std::move(url))
{
    // A given altHeld wins over the keyboard: with false the import does not ask on account of
    // Alt, even if the key is down by now.
    shouldPrompt_ = altHeld.value_or(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    const QFileInfo info(url_.toLocalFile());
    // Clamped at zero before the cast, as a negative size would wrap to a huge unsigned one. A
    // file that does not exist counts as 0 bytes.
    fileSize_ = info.exists() ? quint64(std::max<qint64>(0, info.size())) : 0;
}

MediaIngestion::~MediaIngestion()
{
    // Both flags are raised before the join, since either kind of worker may be running and the
    // join would otherwise last as long as its work. The join itself is required: destroying a
    // std::thread that is still joinable ends the program.
    if (conversion_) conversion_->cancelled = true;
    if (comparisonCancelled_) *comparisonCancelled_ = true;
    if (worker_.joinable()) worker_.join();
}

void MediaIngestion::releaseWhenDone(Binding<std::shared_ptr<MediaIngestion>> slot)
{
    // Only a weak pointer is captured, so this callback does not keep the import alive. The slot
    // is emptied a turn later because it may hold the last reference, and the object must not go
    // while it is still announcing `finished`. `held` keeps it alive through slot.set(), and
    // comparing it with the slot leaves a newer import there alone.
    finished.sink(this, [this, slot, weak = weak_from_this()](bool done) {
        if (!done) return;
        QTimer::singleShot(0, this, [slot, weak] {
            const auto held = weak.lock();
            if (held && !held->error.get() && slot.get() == held) slot.set(nullptr);
        });
    });
}

void MediaIngestion::setMovieConverter(MovieConverter c) { converter() = std::move(c); }

void MediaIngestion::setConfirmationPresenter(ConfirmationPresenter p) { confirmationPresenter() = std::move(p); }

MediaIngestion::Kind MediaIngestion::kind(const QString& path)
{
    // Folders come first, because the match below looks at the name alone and would take a folder
    // called "clips.mov" for a movie. For the same reason a text file named "a.mp4" counts as a
    // movie until it is opened.
    if (QFileInfo(path).isDir()) return Kind::folder;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (type.name().startsWith(u"video/")) return Kind::movie;
    if (type.name().startsWith(u"image/")) return Kind::image;
    return Kind::other;
}

void MediaIngestion::storePicture(const QString& stored, UndoManager* undo)
{
    // With no slot the picture only joins "Media"; so does a fragment's, whose image line
    // already names its file.
    if (!destination_) return;
    switch (destination_->kind()) {
    case SlideImageType::Kind::branding:
        // Branding belongs to the document's configuration, so card_ may be null here. Without a
        // configuration the picture just stays in "Media".
        if (const auto& config = document_->configuration()) ScriptCardEdits::setBrandingImage(config, stored, undo);
        return;
    case SlideImageType::Kind::fragment:
        return;
    case SlideImageType::Kind::content:
        // slideOf() is called only for the content and background slots, so a branding or fragment
        // picture never creates a slide.
        ScriptCardEdits::setContentImage(card_, slideOf(card_, undo), stored, undo);
        return;
    case SlideImageType::Kind::background:
        ScriptCardEdits::setBackgroundImage(card_, slideOf(card_, undo), stored, undo);
        return;
    }
}

void MediaIngestion::ingest(std::shared_ptr<TarquelleDoc> document, std::shared_ptr<Card> card, UndoManager* undo,
                            double confirmAtLength)
{
    // Kept as members because a movie goes on after this call returns. The undo manager is a bare
    // pointer used again at that point, so it must outlive the import.
    document_ = std::move(document);
    card_ = std::move(card);
    undoManager_ = undo;
    const QString path = url_.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    // Branding is the one destination that works without a card, so a null card is let through for
    // it and has to be caught again before the movie path.
    const bool branding = destination_ && destination_->kind() == SlideImageType::Kind::branding;
    if (!url_.isLocalFile() || !document_ || (!card_ && !branding))
        return finish(QStringLiteral("Only files can be added to a card."));

    switch (kind(path)) {
    case Kind::folder:
        return finish(QStringLiteral("“%1” is a folder; only files can be added to a card.").arg(name));
    case Kind::image: {
        const auto bytes = readAll(path);
        if (!bytes) return finish(QStringLiteral("The file “%1” could not be read.").arg(name));
        const PictureConversion::Result picture = PictureConversion::convert(*bytes);
        // The failing results return before anything is stored, so neither the document nor the
        // undo history changes.
        switch (picture.status) {
        case PictureConversion::Status::unreadable:
            return finish(QStringLiteral("The file “%1” could not be read as a picture.").arg(name));
        case PictureConversion::Status::tooLarge:
            return finish(QStringLiteral("The picture “%1” is too wide to be scaled to a height of %2 pixels.")
                              .arg(name)
                              .arg(PictureConversion::targetHeight));
        case PictureConversion::Status::failed:
            return finish(QStringLiteral("The picture “%1” could not be converted.").arg(name));
        case PictureConversion::Status::unchanged:
        case PictureConversion::Status::converted:
            break;
        }
        // Decides both name and bytes: "trip.day1.jpg" becomes "trip.day1.png" when converted, as
        // completeBaseName() drops only the last suffix, and keeps its name and its original bytes
        // when unchanged.
        const bool converted = picture.status == PictureConversion::Status::converted;
        if (converted)
            logLine(QStringLiteral("Converting ") + url_.toString());
        // A converted picture is PNG data, so its member says so.
        const QString stored = store(*document_, converted ? QFileInfo(path).completeBaseName() + QStringLiteral(".png") : name,
                                     FileWrapper::regularFile(converted ? picture.png : *bytes));
        // Groups a slide made by slideOf() with the image put on it into one undo step. Storing
        // the bytes above is not part of the group.
        if (undo) undo->beginUndoGrouping();
        storePicture(stored, undo);
        if (undo) undo->endUndoGrouping();
        return finish();
    }
    case Kind::other: {
        const auto file = openFile(path);
        if (!file) return finish(QStringLiteral("The file “%1” could not be read.").arg(name));
        // When a member of the same name and size exists, a worker compares the two, so the import
        // can still be running when ingest() returns.
        return storeOther(file, name);
    }
    case Kind::movie:
        break;
    }
    // A null card gets this far only with a branding destination. The steps below use card_
    // without testing it.
    if (!card_) return finish(QStringLiteral("A movie can only be added to a card."));

    if (!QFileInfo(path).isReadable()) return finish(QStringLiteral("The file “%1” could not be read.").arg(name));
    // Failing to read the length does not end the import; it only makes the import ask.
    try {
        duration_ = MovieReader::open(path, false)->info().duration;
    } catch (const std::exception&) {
        duration_ = std::nullopt;
    }
    // Treated as unknown because NaN > confirmAtLength is false, which would skip the question,
    // and because convertMovie() turns the length into an integer.
    if (duration_ && !std::isfinite(*duration_)) duration_ = std::nullopt;
    // The limit itself does not ask: with confirmAtLength 60, a movie of 60 seconds goes on and
    // one of 60.5 asks. `!duration_` stands before the comparison so that an unknown length is
    // never dereferenced.
    const bool ask = shouldPrompt_ || !duration_ || *duration_ > confirmAtLength;
    if (!ask) return continueMovie(true);
    // Attached before the question is shown, so that even an immediate answer is heard. No value
    // means no answer yet.
    shouldIngest.sink(this, [this](const std::optional<bool>& answer) {
        if (!answer || finished.get()) return;
        const bool value = *answer;
        // The answer is stored once this returns; the import goes on in the next turn.
        QMetaObject::invokeMethod(this, [this, value] { continueMovie(value); }, Qt::QueuedConnection);
    });
    // Called only when no view has claimed the question through markConfirmationShown(). It needs
    // an import owned by a shared_ptr, as the weak pointer gives nothing otherwise.
    if (!confirmationShown_ && confirmationPresenter())
        if (auto self = weak_from_this().lock()) confirmationPresenter()(self);
    // May safely follow a presenter that answered at once: the answer is handled in a queued call,
    // and that call sets this back to false.
    requestingConfirmation.set(true);
}

void MediaIngestion::continueMovie(bool ingestFile)
{
    // cancel() may have ended the import while this call was still queued.
    if (finished.get()) return;
    requestingConfirmation.set(false);
    const QString path = url_.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    // Nothing is copied on this path, and the single edit needs no undo group.
    if (!ingestFile) {
        // Left where it is: the slide refers to the file at its place.
        if (auto slide = card_->slide.get())
            ScriptCardEdits::setMediaItem(card_, slide, movieItem(name, movieType(path), url_), undoManager_);
        return finish();
    }
    // Falls back to the original when no converter is installed. The recovery text is set before
    // storing because finish() without a failure keeps it, while a failure to open the file clears
    // it again.
    if (shouldReencode.get() && converter()) return convertMovie();
    if (shouldReencode.get()) recoveryText.set(reencodeFailedText);
    storeMovie(path);
}

void MediaIngestion::convertMovie()
{
    const QString path = url_.toLocalFile();
    conversion_ = std::make_shared<Conversion>();
    // Without a scratch folder there is nowhere to write. conversion_ has to be cleared before the
    // fallback, or cancel() would wait for a conversionEnded() that never comes.
    if (!conversion_->scratch.isValid()) {
        conversion_.reset();
        recoveryText.set(reencodeFailedText);
        return storeMovie(path);
    }
    // "intro.mov" is written as "intro.mp4" in the scratch folder, and storeMovie() later derives
    // the member's name from this path.
    const QString converted =
        QDir(conversion_->scratch.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".mp4"));
    logLine(QStringLiteral("Converting file: ") + QUrl::fromLocalFile(converted).toString());
    // Seconds become milliseconds, so 12.5 gives 12500. The published total is kept at 1 or more:
    // 0.0004 seconds would round down to 0.
    const qint64 total = duration_ ? qint64(*duration_ * 1000.0) : MovieTranscoder::unknownDurationMs;
    progress.set(IngestionProgress{0, std::max<qint64>(total, 1)});

    // The worker reaches this object only through queued calls, which Qt drops once it is gone;
    // the destructor stops and joins the worker before that.
    worker_ = std::thread([this, convert = converter(), conversion = conversion_, path, converted] {
        // Runs on the worker, so it only queues the update. An update delivered after the import
        // ended is dropped.
        const MovieTranscoder::Progress report = [this](std::int64_t done, std::int64_t all) {
            QMetaObject::invokeMethod(
                this, [this, done, all] { if (!finished.get()) progress.set(IngestionProgress{done, std::max<std::int64_t>(all, 1)}); },
                Qt::QueuedConnection);
        };
        MovieTranscoder::Result result;
        // An exception leaving a thread's function would end the program, so it is turned into a
        // failed result and takes the same fallback as other failures.
        try {
            result = convert(path, converted, conversion->cancelled, report);
        } catch (const std::exception& e) {
            result = {MovieTranscoder::Status::failed, QString::fromUtf8(e.what())};
        }
        QMetaObject::invokeMethod(this, [this, result, converted] { conversionEnded(result, converted); },
                                  Qt::QueuedConnection);
    });
}

void MediaIngestion::conversionEnded(const MovieTranscoder::Result& result, const QString& converted)
{
    // Queuing this call was the worker's last act, so the join is short. It must come before a
    // comparison can start a new thread in worker_.
    if (worker_.joinable()) worker_.join();
    const char* outcome = "failed";
    switch (result.status) {
    case MovieTranscoder::Status::converted: outcome = "completed"; break;
    case MovieTranscoder::Status::cancelled: outcome = "cancelled"; break;
    default: break;
    }
    logLine(QStringLiteral("Video transcoding result: %1 %2").arg(QLatin1String(outcome), result.message).trimmed());

    const QString name = QFileInfo(url_.toLocalFile()).fileName();
    // Checked before anything is stored, since a cancel can arrive after the converter has already
    // returned success.
    if (conversion_ && conversion_->cancelled && result.status == MovieTranscoder::Status::converted) {
        // Cancelled after the last packet: the finished file is not wanted either.
        conversion_.reset();
        return finish();
    }
    const auto done = [this] {
        conversion_.reset();   // removes the scratch folder and whatever is left in it
    };
    switch (result.status) {
    case MovieTranscoder::Status::converted: {
        // Fills the progress up to its own total, as the last report may have stopped short of it.
        const qint64 total = progress.get() ? progress.get()->total : 1;
        progress.set(IngestionProgress{total, total});
        // Must come before done(): the converted file has to be opened while its scratch folder
        // still exists. Clearing conversion_ afterwards lets cancel() end a comparison at once
        // instead of waiting for a conversion.
        storeMovie(converted);
        return done();
    }
    case MovieTranscoder::Status::cancelled:
        done();
        // No failure is passed, so notice() has nothing to tell about a cancelled import.
        return finish();
    case MovieTranscoder::Status::unreadable:
    case MovieTranscoder::Status::writeFailed:
    case MovieTranscoder::Status::failed:
        // The scratch folder can go first here, because the original movie is what gets stored.
        done();
        // Not converted here (FFmpeg cannot read it, the converted file could not be
        // written, or the encoder failed): the dropped movie is embedded as it is.
        error.set(result.message);
        recoveryText.set(reencodeFailedText);
        return storeMovie(url_.toLocalFile());
    }
}

void MediaIngestion::storeMovie(const QString& source)
{
    const QString path = url_.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    // Opened, not read: a converted file stays readable after its scratch folder goes.
    const auto file = openFile(source);
    if (!file) return finish(QStringLiteral("The file “%1” could not be read.").arg(name));
    // The name follows the stored data, not the dropped file: a converted "intro.mov" is looked up
    // as "intro.mp4". The type passed on comes from `source` as well.
    const QString member = CardImport::safeMediaName(source == path ? name : QFileInfo(source).fileName());
    const QString type = movieType(source);
    compareWithMember(file, member, [this, file, member, type](bool same) { placeMovie(file, member, same, type); });
}

void MediaIngestion::storeOther(const std::shared_ptr<FileWrapper>& file, const QString& name)
{
    const QString member = CardImport::safeMediaName(name);
    // When the document already holds the same bytes nothing is added, and the import still ends
    // as a success.
    compareWithMember(file, member, [this, file, member](bool same) {
        if (!same) {
            FileWrapper& folder = *document_->container();
            folder.setChild(CardImport::uniqueMediaName(member, folder), file);
        }
        finish();
    });
}

void MediaIngestion::compareWithMember(const std::shared_ptr<FileWrapper>& file, const QString& member,
                                       std::function<void(bool same)> then)
{
    const auto existing = document_->container()->child(member);
    // Different sizes cannot hold the same bytes, so no reading is needed and `then` runs before
    // this function returns.
    if (!existing || !existing->isRegularFile() || existing->size() != file->size()) return then(false);

    // A member of this name and size may hold this very file: compared on a worker, off
    // the main thread, the document's file through a copy of its wrapper.
    constexpr qint64 showProgressFrom = 64 * 1024 * 1024;
    // Progress appears from 64 MiB, that size included; smaller files are compared without it.
    const qint64 total = file->size();
    if (total >= showProgressFrom) progress.set(IngestionProgress{0, total});
    // A new flag for each comparison, shared with the worker so that it outlasts the member being
    // cleared.
    comparisonCancelled_ = std::make_shared<std::atomic<bool>>(false);
    // Assigning to a std::thread that is still joinable ends the program.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, cancelled = comparisonCancelled_, file, existing = existing->clone(), total,
                           then = std::move(then)] {
        qint64 reported = 0;
        const bool same = FileWrapper::sameContents(*existing, *file, [&](qint64 compared) {
            // Reports at steps of at least one hundredth: for 200,000,000 bytes an update is
            // queued after each further 2,000,000 or more, which keeps the main loop from being
            // flooded.
            if (total >= showProgressFrom && compared - reported >= total / 100) {
                reported = compared;
                QMetaObject::invokeMethod(
                    this, [this, compared, total] { if (!finished.get()) progress.set(IngestionProgress{compared, total}); },
                    Qt::QueuedConnection);
            }
            // False stops the comparison early. The result then means nothing, and the queued call
            // below discards it because cancel() has set `finished`.
            return !*cancelled;
        });
        QMetaObject::invokeMethod(
            this,
            [this, same, then] {
                // Joined before `then` runs, so worker_ is free again by the time the import goes
                // on.
                if (worker_.joinable()) worker_.join();
                comparisonCancelled_.reset();
                if (finished.get()) return;   // cancelled meanwhile
                if (progress.get()) progress.set(IngestionProgress{progress.get()->total, progress.get()->total});
                then(same);
            },
            Qt::QueuedConnection);
    });
}

void MediaIngestion::placeMovie(const std::shared_ptr<FileWrapper>& file, const QString& name, bool sameAsMember,
                                const QString& type)
{
    FileWrapper& folder = *document_->container();
    QString stored = name;
    // The unique name is chosen only now, after the comparison, because the folder may have gained
    // members in the meantime. An identical member is simply referred to by its name.
    if (!sameAsMember) {
        stored = CardImport::uniqueMediaName(name, folder);
        folder.setChild(stored, file);
    }
    if (undoManager_) undoManager_->beginUndoGrouping();
    const auto slide = slideOf(card_, undoManager_);
    // Remembers the dropped file's address even when the stored movie is the converted one.
    ScriptCardEdits::setMediaItem(card_, slide, movieItem(stored, type, url_), undoManager_);
    if (undoManager_) undoManager_->endUndoGrouping();
    finish();
}

void MediaIngestion::cancel()
{
    if (finished.get()) return;
    if (comparisonCancelled_) *comparisonCancelled_ = true;   // the worker's answer is then ignored
    // Does not finish here: conversionEnded() still has to join the worker and remove the scratch
    // folder. An import that is waiting for an answer or comparing ends right below.
    if (conversion_) {
        // The worker stops at its next packet; conversionEnded then ends the import unchanged.
        conversion_->cancelled = true;
        return;
    }
    requestingConfirmation.set(false);
    finish();
}

void MediaIngestion::finish(std::optional<QString> failure)
{
    // Both texts are settled before `finished` turns true, because its listeners read them:
    // releaseWhenDone() looks at `error` to decide whether the slot is emptied. Without a failure,
    // texts set earlier by a failed conversion stay.
    if (failure) {
        // Nothing went in, so no copy of the original either.
        recoveryText.set(std::nullopt);
        error.set(failure);
    }
    finished.set(true);
}

std::optional<MediaIngestion::Notice> MediaIngestion::notice() const
{
    if (!finished.get()) return std::nullopt;
    QString name = url_.isLocalFile() ? QFileInfo(url_.toLocalFile()).fileName() : QString();
    // Covers an address that is not local and a path ending in a slash, both of which leave the
    // name empty.
    if (name.isEmpty()) name = url_.toDisplayString(QUrl::PreferLocalFile | QUrl::StripTrailingSlash);
    // Tested before `error`, because a failed conversion sets both although the movie went in.
    if (const auto& recovery = recoveryText.get()) {
        const QString reason = error.get() ? error.get()->trimmed() : QString();
        // The reason is empty when no converter was installed or no scratch folder could be made.
        // Passing both texts to one arg() call keeps a "%2" inside the file's name from being
        // replaced.
        const QString because =
            reason.isEmpty()
                ? QStringLiteral("“%1” was added as it was, because it could not be re-encoded.").arg(name)
                : QStringLiteral("“%1” was added as it was, because it could not be re-encoded: %2").arg(name, reason);
        return Notice{true, because + u'\n' + *recovery};
    }
    if (const auto& failure = error.get()) return Notice{false, QStringLiteral("“%1” was not added: %2").arg(name, *failure)};
    return std::nullopt;
}

} // namespace vantle
