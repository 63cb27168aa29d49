/*
 * Opens a pack as a chain of callbacks. open() fetches the pack and builds its document, then
 * downloadNext() calls itself once per file, storing each in the document's media folder before
 * the next is requested. After the last file the cards get their media and the document is handed
 * to a new window. A failing step reports its error and ends the chain. Unfinished requests are
 * held in inFlight_, so the destructor can cancel them.
 */
#include "app/services/CloudState.h"

#include "app/model/Card.h"
#include "app/model/CardImport.h"
#include "app/model/MediaItem.h"
#include "app/model/PendingNewDocument.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/MediaDownload.h"
#include "app/services/StudioWebsiteClient.h"
#include "app/services/UntitledDocumentOpener.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"

#include <QMimeDatabase>
#include <QPointer>

namespace vantle {

// The state of one opening, shared by the callbacks of its chain: `next` is the index of the file
// to fetch next, and `storedNames` grows with each file kept.
struct PackOpening {
    VantlePack pack;
    std::shared_ptr<TarquelleDoc> document;
    QHash<QUrl, QString> storedNames;
    qsizetype next = 0;
    std::function<void(std::optional<QString>)> done;
};

namespace {

enum class MediaKind { none, movie, image };

struct MediaType {
    MediaKind kind = MediaKind::none;
    QString identifier;
};

// The kind of a file by its extension, and the content-type identifier a movie keeps.
MediaType mediaTypeOf(const QString& fileName)
{
    // Looks at the name alone and doesn't read the file, so a wrong extension gives a wrong kind.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // The default type is what Qt answers for an extension it doesn't know; it counts as no media.
    if (!mime.isValid() || mime.isDefault()) return {};
    const QString name = mime.name();
    if (name.startsWith(QLatin1String("video/"))) {
        static const QHash<QString, QString> identifiers{
            {QStringLiteral("video/mp4"), QStringLiteral("public.mpeg-4")},
            {QStringLiteral("video/quicktime"), QStringLiteral("com.apple.quicktime-movie")},
        };
        // For example, "clip.mp4" gives public.mpeg-4, while a video type outside the table gives
        // public.movie.
        return {MediaKind::movie, identifiers.value(name, QStringLiteral("public.movie"))};
    }
    if (name.startsWith(QLatin1String("image/"))) return {MediaKind::image, name};
    return {};
}

} // namespace

CloudState& CloudState::shared()
{
    // Never deleted, so its destructor doesn't run during program exit, when other statics may be
    // gone already.
    static auto* state = new CloudState;
    return *state;
}

CloudState::CloudState(StudioWebsiteClient* website, QObject* parent) : ObservableObject(parent), website_(website) {}

CloudState::~CloudState()
{
    // Walks a copy, so the loop stays valid even if the callback of a cancelled request changes
    // inFlight_.
    for (const auto& request : std::vector(inFlight_)) request->cancel();
}

StudioWebsiteClient& CloudState::website() { return website_ ? *website_ : StudioWebsiteClient::shared(); }

void CloudState::fetchPacks(std::function<void()> done)
{
    QPointer<CloudState> self(this);
    auto request = website().get<std::vector<VantlePack>>(
        StudioWebsite::Endpoint::packsList(), [self, done](ServiceResult<std::vector<VantlePack>> answer) {
            if (!self) return;
            if (answer.ok())
                self->packs.set(std::move(*answer.value));
            else if (!answer.cancelled)
                logLine(QStringLiteral("Something went wrong fetching packs ") + answer.error);
            if (done) done();
        });
    if (!request->isFinished()) inFlight_.push_back(std::move(request));
    // Finished requests stay in the list until a later call removes them here or in
    // downloadNext().
    std::erase_if(inFlight_, [](const auto& r) { return r->isFinished(); });
}

void CloudState::open(const VantlePack& pack, std::function<void(std::optional<QString>)> done)
{
    QPointer<CloudState> self(this);
    // The lambda is mutable so that `done` can be moved into the opening; a failed answer calls it
    // before that.
    auto request = website().get<VantlePack>(
        StudioWebsite::Endpoint::pack(pack), [self, done = std::move(done)](ServiceResult<VantlePack> answer) mutable {
            if (!self) return;
            if (!answer.ok()) return done(answer.error);
            auto opening = std::make_shared<PackOpening>();
            opening->pack = std::move(*answer.value);
            opening->document = TarquelleDoc::fromText(opening->pack.markdown, nullptr, opening->pack.sourcePath());
            opening->done = std::move(done);
            self->downloadNext(std::move(opening));
        });
    if (!request->isFinished()) inFlight_.push_back(std::move(request));
}

void CloudState::downloadNext(std::shared_ptr<PackOpening> opening)
{
    std::erase_if(inFlight_, [](const auto& r) { return r->isFinished(); });
    if (opening->next < opening->pack.files.size()) {
        // The index moves on before the download starts, so the callback's call takes the
        // following file. With three files, the fourth call finds next at 3 and goes on to the
        // placing below.
        const QUrl url = opening->pack.files[opening->next++];
        QPointer<CloudState> self(this);
        auto request = MediaDownload::fetch(
            website().network(), url, website().baseURL(), maximumFileBytes,
            [self, opening, url](ServiceResult<QByteArray> file) {
                if (!self) return;
                if (!file.ok()) return opening->done(file.error);
                FileWrapper& folder = *opening->document->container();
                // The name is made unique against the files already in the folder. That works for
                // two URLs with the same last part because the first file is stored before the
                // second arrives.
                const QString name =
                    CardImport::uniqueMediaName(CardImport::safeMediaName(url.fileName()), folder);
                if (!folder.setChild(name, FileWrapper::regularFile(*file.value)))
                    return opening->done(QStringLiteral("The file %1 could not be kept").arg(name));
                opening->storedNames.insert(url, name);
                self->downloadNext(opening);
            });
        // A refused URL finishes before fetch() returns; such a request is not kept.
        if (!request->isFinished()) inFlight_.push_back(std::move(request));
        return;
    }
    placePackMedia(*opening->document->script(), opening->pack.files, opening->storedNames);
    // The document must be in place before the window is opened, because the window's factory
    // takes it from there.
    PendingNewDocument::setPackDocument(opening->document);
    opening->done(UntitledDocumentOpener::shared().openUntitledDocument());
}

void CloudState::placePackMedia(Script& script, const QList<QUrl>& files, const QHash<QUrl, QString>& storedNames) const
{
    for (const auto& card : script.cards()) {
        QStringList lines = card->text().split(QLatin1Char('\n'));
        const auto image = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QLatin1String("!["));
        });
        if (image != lines.end()) {
            // Copied first: `image` points into the list that removeAll() changes.
            const QString imageLine = *image;
            lines.removeAll(imageLine);
            // The line ![x](photo.png "Title") gives the target photo.png. A line without a quoted
            // title doesn't match, so it is removed and the slide gets no media.
            const QRegularExpressionMatch match = imageRegex.match(imageLine);
            const QString target = match.hasMatch() ? match.captured(1) : QString();
            // An empty target is ruled out, as it would equal the empty file name of a URL that
            // ends in a slash.
            const auto file = std::find_if(files.begin(), files.end(),
                                           [&](const QUrl& url) { return !target.isEmpty() && url.fileName() == target; });
            const MediaType type = file != files.end() ? mediaTypeOf(target) : MediaType{};
            if (type.kind != MediaKind::none) {
                const QString stored = storedNames.value(*file, target);
                // A slide the card already has is kept and only gains the media; a new one is made
                // when there is none.
                auto slide = card->slide.get() ? card->slide.get() : std::make_shared<Slide>();
                if (type.kind == MediaKind::movie)
                    slide->mediaItem.set(std::make_shared<MediaItem>(
                        stored, type.identifier, std::nullopt, nullptr, false, *file, false, MediaTime::zero(),
                        MediaItem::FollowAction::pause, MediaItem::defaultVolume, MediaItem::defaultPlaybackRate,
                        MediaItem::defaultOpacity));
                else
                    slide->imageFilename.set(stored);
                card->slide.set(slide);
            }
        }
        card->setText(lines.join(QLatin1Char('\n')));
        // Read back after setText(), so bullets and fragments follow the text the card now holds.
        const QStringList derived = card->text().split(QLatin1Char('\n'));
        card->updateBullets(derived);
        card->updateFragments(derived);
    }
}

} // namespace vantle
