/*
 * Reads, edits and writes a document made of a script, its settings and a folder of media files.
 * The read paths meet in `decode`, which fills in script and settings before `finishInitialising`
 * hands the document to its navigation. Text, rich text and copied cards all enter through
 * `insertRecords`, which stores their media first and then points the cards at the stored names.
 * Each undo step registers its opposite, and both share one record of the edit. Edits leave media
 * in `container_`; `fileWrapper` picks out the files still named when it builds a package.
 */
#include "app/model/TarquelleDoc.h"

#include "app/model/Card.h"
#include "app/model/CardImport.h"
#include "app/model/CardNavigation.h"
#include "app/model/RichTextProcessor.h"
#include "app/model/Script.h"
#include "app/model/SlideSyntax.h"
#include "app/model/TarquelleInfo.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/InstanceTemporaryFolder.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/FolderEntries.h"
#include "platform/core/JsonParallel.h"
#include "platform/core/Log.h"
#include "platform/core/UndoManager.h"
#include "platform/dispatch/MainQueue.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <fcntl.h>
#include <stdexcept>

namespace vantle {

namespace {
// These three names are the package's layout on disk, used for reading and writing alike; a
// changed name would leave existing packages unreadable or without their media and settings.
const QString scriptEntry = QStringLiteral("Script.json");
const QString configEntry = QStringLiteral("Config.json");
const QString mediaEntry = QStringLiteral("Media");

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

std::shared_ptr<Script> decodeScript(const QByteArray& bytes, const QString& where)
{
    try {
        Json parsed = json::parse(bytes);
        auto script = Script::fromJson(parsed);
        json::discard(parsed);
        return script;
    } catch (const std::exception& e) {
        // Any failure, from the parser or from the script itself, comes out as one `CodingError`
        // that begins with `where`, so the message tells which file was at fault.
        throw CodingError(QStringLiteral("%1 could not be read: %2").arg(where, QString::fromUtf8(e.what())).toStdString());
    }
}

// Every text in a JSON value: the names a record this version could not read may refer to.
void collectStrings(const Json& value, QStringList& into, std::size_t depth = 0)
{
    json::checkDepth(depth);
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        into.push_back(text);
        // A text with a slash may be a path, so its last part is added too: "Media/a.png" yields
        // both "Media/a.png" and "a.png". Collecting too many names only keeps more files.
        if (text.contains(QLatin1Char('/'))) into.push_back(text.section(QLatin1Char('/'), -1));
    } else if (value.is_structured()) {
        for (const auto& element : value) collectStrings(element, into, depth + 1);
    }
}

// Finds a card by id rather than by object, and returns -1 when the list holds none. With equal
// ids the first one wins, so callers that remove cards depend on ids being unique.
qsizetype indexOfCard(const Script::CardList& cards, const QUuid& id)
{
    for (qsizetype i = 0; i < qsizetype(cards.size()); ++i)
        if (cards[i]->id() == id) return i;
    return -1;
}

// Points every reference of a card to the name its media file was stored under. Each
// reference is looked up once, so one renaming never feeds another.
void renameMedia(Card& card, const std::map<QString, QString>& renamed)
{
    auto target = [&](const QString& name) -> std::optional<QString> {
        const auto it = renamed.find(name);
        // A file stored under its own name counts as not renamed, so such a reference is not set
        // again.
        if (it == renamed.end() || it->second == name) return std::nullopt;
        return it->second;
    };
    auto follow = [&](Published<std::optional<QString>>& reference) {
        if (!reference.get()) return;
        if (auto to = target(*reference.get())) reference.set(*to);
    };
    if (const auto& slide = card.slide.get()) {
        // `follow` handles the optional names; the movie's file name below is not optional and is
        // set directly.
        follow(slide->backgroundImageFilename);
        follow(slide->imageFilename);
        if (const auto& item = slide->mediaItem.get())
            if (auto to = target(item->filename.get())) item->filename.set(*to);
    }
    if (const auto& music = card.musicControl.get()) follow(music->fileName);

    QStringList lines = card.text().split(QLatin1Char('\n'));
    bool changed = false;
    for (QString& line : lines) {
        // Only lines marked as images are looked at, so a file name that merely occurs in spoken
        // text stays as it is.
        if (SlideSyntax::fromLine(line) != SlideSyntax::image) continue;
        const auto element = Card::fragmentElement(line);
        const auto* image = element ? element->get<Slide::Fragment::Element::Image>() : nullptr;
        if (!image) continue;
        if (auto to = target(image->filename)) {
            // The whole line is rebuilt from the marker and the new name. If "a.png" was stored as
            // "b.png", the line becomes "! b.png".
            line = SlideSyntax(SlideSyntax::image).linePrefix() + *to;
            changed = true;
        }
    }
    // The text is set once, after all lines are done, and not at all when no image line changed.
    if (changed) card.setText(lines.join(QLatin1Char('\n')));
}
} // namespace

// --- Content types ---------------------------------------------------------------------

const QString TarquelleDoc::packageExtension = QStringLiteral("vantle");
// Also returned by `identifier` as the content type of the single-file form, so changing the
// extension changes that identifier as well.
const QString TarquelleDoc::singleFileExtension = QStringLiteral("tarquelle");

QString TarquelleDoc::identifier(ContentType type)
{
    switch (type) {
    case ContentType::singleFile: return singleFileExtension;
    case ContentType::olderPackage: return QStringLiteral("tv.pellory.tarquelle.bundle");
    case ContentType::package: return QStringLiteral("oskavel.vantle.bundle");
    }
    return {};
}

std::vector<TarquelleDoc::ContentType> TarquelleDoc::readableContentTypes()
{
    return {ContentType::singleFile, ContentType::olderPackage, ContentType::package};
}

// Fewer than the readable types: the two other forms can be opened but are not offered for saving.
// `fileWrapper` still builds the bare script when asked for `singleFile`.
std::vector<TarquelleDoc::ContentType> TarquelleDoc::writableContentTypes() { return {ContentType::package}; }

TarquelleDoc::ContentType TarquelleDoc::contentType(const QString& path)
{
    // What is on disk decides first and the name second. A folder "Talk.VANTLE" is a package, a
    // folder "Talk" an older package, and an existing file "Talk.vantle" a single file.
    const QFileInfo info(path);
    const bool packageName = info.suffix().compare(packageExtension, Qt::CaseInsensitive) == 0;
    if (info.isDir()) return packageName ? ContentType::package : ContentType::olderPackage;
    // A package that travelled as one file (or a script saved under the package's name)
    // is the single-file form; a name with nothing there yet is where a package goes.
    if (packageName && !info.exists()) return ContentType::package;
    return ContentType::singleFile;
}

// --- Making documents ------------------------------------------------------------------

TarquelleDoc::TarquelleDoc()
    : container_(FileWrapper::directory()),
      undoManager_(std::make_unique<UndoManager>()),
      inMemoryIdentifier_(QUuid::createUuid())
{
}

// Delegates to the default constructor for the empty media folder, the undo manager and the
// identifier, then takes the given script and settings, which it shares with the caller rather
// than copying.
TarquelleDoc::TarquelleDoc(std::shared_ptr<Script> script, std::shared_ptr<Configuration> configuration)
    : TarquelleDoc()
{
    script_ = std::move(script);
    config_ = std::move(configuration);
    finishInitialising();
}

TarquelleDoc::~TarquelleDoc()
{
    // The folder name is set the first time `temporaryFolder` succeeds, so a document that needed
    // no such folder has nothing to remove here.
    if (!temporaryFolder_.isEmpty()) removeTree(AT_FDCWD, QFile::encodeName(temporaryFolder_).constData());
}

// Must run once `script_` and `config_` are set, because the navigation receives this document and
// may use both. Each way of making a document ends with it.
void TarquelleDoc::finishInitialising() { segmentNavigation.set(std::make_shared<CardNavigation>(this)); }

std::shared_ptr<TarquelleDoc::Configuration> TarquelleDoc::defaultConfiguration()
{
    // A copy, so that changing one document's settings does not change the shared ones.
    return Configuration::shared()->copy();
}

std::shared_ptr<TarquelleDoc> TarquelleDoc::read(const QString& path)
{
    QStringList skipped;
    // Reading gathers the lines about skipped entries, which are logged and kept with the document
    // once decoding has succeeded. No size limit applies on this path.
    auto doc = readAt(path, FileWrapper::readPackage(path, &skipped), std::nullopt);
    for (const QString& line : skipped) logLine(line);
    doc->readWarnings_ = std::move(skipped);
    // Only a document the user opens may change the production software new scripts get.
    doc->script()->adoptProductionSoftwareAsDefault();
    return doc;
}

std::shared_ptr<TarquelleDoc> TarquelleDoc::readOnly(const QString& path, qint64 scriptLimit,
                                                     const std::function<QStringList(const Script&)>& shownMedia)
{
    // A lone file is read whole, as it has no members to choose from; the limit is then checked in
    // `decode`.
    if (!QFileInfo(path).isDir()) return readAt(path, FileWrapper::read(path), scriptLimit);
    // Loads just the script and the settings, leaving the media on disk. Which media are wanted
    // can only be asked once the script is decoded, hence the second read below.
    auto doc = readAt(path, FileWrapper::readMembers(path, {{scriptEntry}, {configEntry}}), scriptLimit);
    if (shownMedia) {
        std::vector<QStringList> members;
        for (const QString& name : shownMedia(*doc->script())) members.push_back({mediaEntry, name});
        // Takes over the media folder only if the second read found one; otherwise the document
        // keeps the empty folder it was made with.
        if (const auto media = FileWrapper::readMembers(path, members)->child(mediaEntry); media && media->isDirectory())
            doc->container_ = media;
    }
    return doc;
}

std::shared_ptr<TarquelleDoc> TarquelleDoc::readAt(const QString& path, const std::shared_ptr<FileWrapper>& root,
                                                   std::optional<qint64> memberLimit)
{
    // Someone expecting the package folder should learn that this is a lone file.
    const bool packageName = QFileInfo(path).suffix().compare(packageExtension, Qt::CaseInsensitive) == 0;
    return decode(root, contentType(path), memberLimit,
                  packageName ? QStringLiteral("The document is a single file, not a package folder, and its script")
                              : QStringLiteral("The script"));
}

std::shared_ptr<TarquelleDoc> TarquelleDoc::read(const std::shared_ptr<FileWrapper>& root, ContentType type,
                                                 std::optional<qint64> memberLimit)
{
    return decode(root, type, memberLimit, QStringLiteral("The script"));
}

std::shared_ptr<TarquelleDoc> TarquelleDoc::decode(const std::shared_ptr<FileWrapper>& root, ContentType type,
                                                   std::optional<qint64> memberLimit, const QString& singleFileScript)
{
    const auto checkSize = [&](const FileWrapper& file, const QString& what) {
        // The limit itself is still allowed: with a limit of 1000, a file of 1000 bytes passes and
        // one of 1001 fails. Without a limit nothing is measured.
        if (memberLimit && file.size() > *memberLimit)
            fail(QStringLiteral("%1 is larger than %2 bytes").arg(what).arg(*memberLimit));
    };
    if (!root) fail(QStringLiteral("There is no document to read"));
    std::shared_ptr<TarquelleDoc> doc(new TarquelleDoc());

    if (type == ContentType::singleFile) {
        // Marks a document that came from the single-file form, which has neither settings nor
        // media of its own; it gets default settings and an empty media folder.
        doc->needsConvertingToBundle_ = true;
        if (!root->isRegularFile()) fail(QStringLiteral("The script document is not a file"));
        checkSize(*root, QStringLiteral("The script document"));
        doc->script_ = decodeScript(root->readContents(), singleFileScript);
        doc->config_ = defaultConfiguration();
        doc->finishInitialising();
        return doc;
    }

    if (!root->isDirectory()) fail(QStringLiteral("The document package is not a folder"));
    const auto scriptFile = root->child(scriptEntry);
    if (!scriptFile) fail(QStringLiteral("The document package holds no \"Script.json\""));
    if (!scriptFile->isRegularFile()) fail(QStringLiteral("\"Script.json\" in the document package is not a file"));
    // Checked before the contents are read and parsed, so an oversized script costs no decoding.
    checkSize(*scriptFile, QStringLiteral("\"Script.json\""));
    doc->script_ = decodeScript(scriptFile->readContents(), QStringLiteral("\"Script.json\""));

    // A package without media opens with an empty folder rather than not at all.
    if (const auto media = root->child(mediaEntry)) {
        if (!media->isDirectory()) fail(QStringLiteral("\"Media\" in the document package is not a folder"));
        doc->container_ = media;
    }

    const auto configFile = root->child(configEntry);
    // Settings are optional, unlike the script: when they are absent, not a regular file or over
    // the limit, the document opens with the defaults instead of failing.
    if (configFile && configFile->isRegularFile() && !(memberLimit && configFile->size() > *memberLimit)) {
        const QByteArray stored = configFile->readContents();
        try {
            doc->config_ = Configuration::fromJson(json::parse(stored));
        } catch (const std::exception& e) {
            logLine(QStringLiteral("\"Config.json\" could not be read (%1); the document shows the default settings "
                                   "and keeps the file as it is until they are changed")
                        .arg(QString::fromUtf8(e.what())));
            // The defaults must be in place first, because `keepConfigurationAsStored` connects to
            // the object in `config_` to notice the first change.
            doc->config_ = defaultConfiguration();
            doc->keepConfigurationAsStored(stored);
        }
    } else {
        doc->config_ = defaultConfiguration();
    }
    doc->finishInitialising();
    return doc;
}

void TarquelleDoc::keepConfigurationAsStored(QByteArray bytes)
{
    // From here on `encodedConfiguration` returns these bytes instead of the settings shown, and
    // the names found in them protect their media files from being left out of a save.
    storedConfiguration_ = std::move(bytes);
    try {
        collectStrings(json::parse(*storedConfiguration_), storedConfigurationMediaNames_);
    } catch (const std::exception&) {
        // Not JSON at all: it names nothing.
    }
    // The first change of the settings replaces the stored file with what is shown.
    auto dropStored = [this] {
        storedConfiguration_.reset();
        storedConfigurationMediaNames_.clear();
    };
    // The slide design is an object with its own change signal, so both are watched; whichever
    // fires first drops the stored bytes and names. Firing again does no harm, since both are then
    // already empty.
    connect(config_.get(), &ObservableObject::willChange, this, dropStored);
    if (const auto& design = config_->slideDesign.get())
        connect(design.get(), &ObservableObject::willChange, this, dropStored);
}

std::shared_ptr<TarquelleDoc> TarquelleDoc::fromText(const QString& text, std::shared_ptr<Configuration> configuration,
                                                     std::optional<QString> packSourcePath)
{
    std::shared_ptr<TarquelleDoc> doc(new TarquelleDoc());
    TarquelleInfo info = TarquelleInfo::unused();
    info.description = QString();
    info.packSourcePath = std::move(packSourcePath);
    // Script and settings come before the cards, because `CardCopy::copies` is handed the document
    // and `insertRecords` works on its script.
    doc->script_ = std::make_shared<Script>(Script::CardList{}, info);
    doc->config_ = configuration ? std::move(configuration) : defaultConfiguration();
    // A new document has nothing to undo.
    const QStringList paragraphs = CardImport::paragraphs(text);
    Script::CardList cards;
    for (const QString& paragraph : paragraphs) cards.push_back(CardImport::cardFromParagraph(paragraph));
    // With no cards in the script yet, there is no empty card to replace and no anchor to look
    // for, so the cards go in from position 0 in the order of the text.
    doc->insertRecords(CardCopy::copies(cards, *doc), {}, false);
    doc->finishInitialising();
    return doc;
}

QString TarquelleDoc::temporaryFolder() const
{
    try {
        // The document's own identifier names the folder, so repeated calls ask for the same one
        // and two open documents do not share it. On failure the previous value stays, which is
        // empty if no call has succeeded, and callers must test for that.
        temporaryFolder_ = InstanceTemporaryFolder::subfolder(inMemoryIdentifier_.toString(QUuid::WithoutBraces).toUpper());
    } catch (const std::exception& e) {
        logLine(QString::fromUtf8(e.what()));
    }
    return temporaryFolder_;
}

// --- Writing -----------------------------------------------------------------------------

std::shared_ptr<FileWrapper> TarquelleDoc::fileWrapper(ContentType type)
{
    // The signal goes out later from the main queue, when the document may already be gone; the
    // guarded pointer then reads null and nothing is emitted.
    QPointer<TarquelleDoc> self(this);
    MainQueue::async([self] {
        if (self) emit self->savePublisher();
    });

    auto scriptFile = FileWrapper::regularFile(encodedScript());
    // The single-file form is the script alone; settings and media are not part of it.
    if (type == ContentType::singleFile) return scriptFile;

    auto configFile = FileWrapper::regularFile(encodedConfiguration());
    auto root = FileWrapper::directory();
    root->setChild(scriptEntry, std::move(scriptFile));
    root->setChild(configEntry, std::move(configFile));
    // A new folder goes into the package while `container_` keeps all its files, so undoing a
    // card's removal after a save still finds its media.
    root->setChild(mediaEntry, pruneUnusedMedia());
    return root;
}

void TarquelleDoc::write(const QString& path, ContentType type) { fileWrapper(type)->write(path); }

QByteArray TarquelleDoc::encodedScript() const
{
    Json scriptJson = script_->toJson();
    QByteArray bytes = json::dump(scriptJson);
    json::discard(scriptJson);
    return bytes;
}

QByteArray TarquelleDoc::encodedConfiguration() const
{
    // Settings that could not be read are written back byte for byte until something changes them.
    return storedConfiguration_ ? *storedConfiguration_ : json::dump(config_->toJson());
}

QStringList TarquelleDoc::usedMediaFilenames() const
{
    // Names what the document shows: the cards' media and the branding image. A name can occur
    // more than once, and names that are merely kept for safekeeping are added in
    // `pruneUnusedMedia`.
    QStringList names;
    for (const auto& card : script_->cards()) names += card->mediaFilenames();
    if (const auto& branding = config_->brandingImage.get()) names.push_back(*branding);
    return names;
}

std::shared_ptr<FileWrapper> TarquelleDoc::pruneUnusedMedia() const
{
    auto folder = FileWrapper::directory();
    if (!container_->isDirectory()) return folder;
    QStringList names = usedMediaFilenames();
    // These names and those from unread settings refer to things this document does not show.
    // Without them, saving would drop files that the preserved data still points to.
    for (const auto& card : script_->cards()) names += card->preservedMediaFilenames();
    names += storedConfigurationMediaNames_;
    const QSet<QString> used(names.begin(), names.end());
    for (const auto& [name, child] : container_->children()) {
        // The children are put into the new folder as they are, without cloning their contents.
        if (used.contains(name)) folder->setChild(name, child);
        else logLine(QStringLiteral("Remove ") + name);
    }
    return folder;
}

// --- Card import -------------------------------------------------------------------------

struct TarquelleDoc::ImagePaste {
    // One record serves the undo and the redo of a paste, and holds the card and slide objects
    // themselves so that both steps work on the same ones even while the script does not contain
    // them.
    std::shared_ptr<Card> card;
    std::optional<qsizetype> appendedAt;   // set when the paste made the card
    std::shared_ptr<Slide> slide;
    // True if the card had no slide before; undo then takes the slide away instead of just
    // restoring its background.
    bool madeSlide = false;
    std::optional<QString> previousBackground;
    QString name;
};

struct TarquelleDoc::Insertion {
    // Shared by undo and redo in turn. The cards are kept as objects, so a redo brings back the
    // same cards with the same ids.
    Script::CardList cards;
    qsizetype index = 0;
    // The lone empty card that the insertion replaced, or null if there was none.
    std::shared_ptr<Card> removedEmptyCard;
};

QString TarquelleDoc::addMedia(const QString& preferredName, const std::shared_ptr<FileWrapper>& file)
{
    const QString name = CardImport::safeMediaName(preferredName);
    // Pasting the same picture twice stores it once: equal contents under the same name return
    // that name, while different contents get a fresh one. Callers must use the returned name,
    // since it may differ from the one they asked for.
    if (const auto existing = container_->child(name); existing && FileWrapper::sameContents(*existing, *file)) return name;
    const QString unique = CardImport::uniqueMediaName(name, *container_);
    container_->setChild(unique, file->clone());
    return unique;
}

void TarquelleDoc::insertCards(const CardCopy::List& records, const CardList& before)
{
    insertRecords(records, before, true);
}

void TarquelleDoc::insertCards(const QString& text, const CardList& before)
{
    Script::CardList cards;
    for (const QString& paragraph : CardImport::paragraphs(text)) cards.push_back(CardImport::cardFromParagraph(paragraph));
    insertRecords(CardCopy::copies(cards, *this), before, true);
}

void TarquelleDoc::insertRecords(const CardCopy::List& records, const CardList& before, bool registerUndo)
{
    auto insertion = std::make_shared<Insertion>();
    // A script holding just one card without text counts as blank, so the inserted cards replace
    // that card instead of following it.
    if (script_->cards().size() == 1 && script_->cards().front()->text().isEmpty()) {
        insertion->removedEmptyCard = script_->cards().front();
        script_->setCards({});
    }
    emit script_->willChange();

    for (const auto& record : records) {
        // The same record handed in twice must not put one card object into the script
        // twice: a second copy of its card goes in instead.
        std::shared_ptr<Card> inserted = record->card();
        // Compares objects, not ids; equal ids on different cards are settled later by
        // `makeIdsUnique`.
        const auto alreadyIn = [&](const Script::CardList& list) {
            return std::find(list.begin(), list.end(), inserted) != list.end();
        };
        if (alreadyIn(script_->cards()) || alreadyIn(insertion->cards)) {
            try {
                inserted = inserted->duplicate();
            } catch (const std::exception&) {
                // A card that cannot be duplicated is skipped, and the remaining records still go
                // in.
                continue;
            }
        }
        Card& card = *inserted;
        // Maps the name each file had in the copied card to the name it has here. All files are
        // stored before the card is renamed, so `renameMedia` sees the complete map in one pass.
        std::map<QString, QString> storedAs;
        for (const auto& [name, file] : record->media())
            if (file && file->isRegularFile()) storedAs[name] = addMedia(name, file);
        renameMedia(card, storedAs);
        // A document never saved has no package a player could open the movie from.
        const auto& slide = card.slide.get();
        const auto item = slide ? slide->mediaItem.get() : nullptr;
        // The folder is asked for last, so it comes into play only for a card with a movie in a
        // document that has no known location.
        if (!lastKnownURL && item && !temporaryFolder().isEmpty()) {
            // Looks up the name after `renameMedia`, which is the one the file has in
            // `container_`; before the renaming it could find a different file.
            if (const auto file = container_->child(item->filename.get()); file && file->isRegularFile()) {
                const QString path = QDir(temporaryFolder()).filePath(item->filename.get());
                try {
                    file->write(path);
                } catch (const std::exception&) {
                    // The item still points there; playing it will report the missing file.
                }
                item->originalURL = QUrl::fromLocalFile(path);
            }
        }
        insertion->cards.push_back(inserted);
    }
    // Runs before the cards enter the script. Undo finds them by id, so a shared id could make it
    // remove a card that was there before.
    script_->makeIdsUnique(insertion->cards);

    // Counted after a blank card was removed, so it fits the list the cards go into. This position
    // at the end stands unless the last card of `before` is found in the script; the new cards
    // then go directly ahead of that one.
    insertion->index = qsizetype(script_->cards().size());
    if (!before.empty() && before.back()) {
        const qsizetype anchor = indexOfCard(script_->cards(), before.back()->id());
        if (anchor >= 0) insertion->index = anchor;
    }
    script_->modifyCards([&](Script::CardList& cards) {
        cards.insert(cards.begin() + insertion->index, insertion->cards.begin(), insertion->cards.end());
    });

    if (registerUndo) {
        QPointer<TarquelleDoc> self(this);
        // The closure holds the record strongly but the document weakly, so a leftover undo step
        // neither keeps the document alive nor touches it once it is gone.
        undoManager_->registerUndo([self, insertion] {
            if (self) self->revertInsertion(insertion);
        });
    }
}

void TarquelleDoc::revertInsertion(const std::shared_ptr<Insertion>& insertion)
{
    script_->modifyCards([&](Script::CardList& cards) {
        // Removes cards one by one by id, so they are found even if they were moved apart since;
        // those already deleted are passed over.
        for (const auto& card : insertion->cards)
            if (const qsizetype i = indexOfCard(cards, card->id()); i >= 0) cards.erase(cards.begin() + i);
        // The card the insertion replaced comes back itself, with its id.
        const auto& empty = insertion->removedEmptyCard;
        // The id check keeps the blank card from appearing twice.
        if (empty && indexOfCard(cards, empty->id()) < 0) cards.insert(cards.begin(), empty);
    });
    // Media files added by the insertion stay: a redo needs them, and a save leaves out
    // those nothing names.
    QPointer<TarquelleDoc> self(this);
    // Registering the opposite step here is what makes the redo; `applyInsertion` does the same in
    // return, so the pair can alternate without end.
    undoManager_->registerUndo([self, insertion] {
        if (self) self->applyInsertion(insertion);
    });
}

void TarquelleDoc::applyInsertion(const std::shared_ptr<Insertion>& insertion)
{
    script_->modifyCards([&](Script::CardList& cards) {
        const auto& empty = insertion->removedEmptyCard;
        // The blank card gives way again only if it is still alone and still has no text;
        // otherwise it stays beside the cards that come back.
        if (empty && cards.size() == 1 && cards.front()->id() == empty->id() && empty->text().isEmpty()) cards.clear();
        // The script may have become shorter than it was: a stored index of 5 in a list of 3 cards
        // becomes 3, the end.
        const qsizetype at = std::clamp<qsizetype>(insertion->index, 0, qsizetype(cards.size()));
        cards.insert(cards.begin() + at, insertion->cards.begin(), insertion->cards.end());
    });
    QPointer<TarquelleDoc> self(this);
    undoManager_->registerUndo([self, insertion] {
        if (self) self->revertInsertion(insertion);
    });
}

bool TarquelleDoc::pasteRichText(const QByteArray& html, const std::map<QString, QByteArray>& resources)
{
    if (html.trimmed().isEmpty()) {
        logLine(QStringLiteral("Error reading RTFD data: there is no rich text"));
        return false;
    }
    RichTextProcessor processor(QString::fromUtf8(html), resources);
    // The images enter `container_` only after processing, so names given out in this run are
    // remembered here. Without that, two images that both prefer "a.png" could get the same name
    // and one would replace the other.
    QSet<QString> chosen;
    processor.process([&](const QString& preferred) {
        const QString name = CardImport::uniqueMediaName(CardImport::safeMediaName(preferred), [&](const QString& n) {
            return chosen.contains(n) || container_->child(n) != nullptr;
        });
        chosen.insert(name);
        return name;
    });
    // Files go in before the text, so they are present when the cards that name them are copied
    // and inserted. Undo covers the cards only; the files stay until a save leaves them out.
    for (const auto& image : processor.images())
        if (image.fileWrapper) container_->setChild(image.filename, FileWrapper::regularFile(*image.fileWrapper));
    // With no anchor the cards go to the end of the script.
    insertCards(processor.markdown(), {});
    return true;
}

void TarquelleDoc::pasteImages(const CardList& selection)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return;
    pasteImage(qvariant_cast<QImage>(data->imageData()), selection);
}

void TarquelleDoc::pasteImage(const QImage& image, const CardList& selection)
{
    const auto png = CardImport::pngData(image);
    // Nothing has been changed at this point, so a picture that cannot be encoded leaves neither a
    // file nor an undo step.
    if (!png) return;
    // Pictures pasted within the same second must not replace one another.
    const QString name = CardImport::uniqueMediaName(
        QStringLiteral("Pasted Image ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")),
        *container_);
    container_->setChild(name, FileWrapper::regularFile(*png));

    auto paste = std::make_shared<ImagePaste>();
    paste->name = name;
    // Only the first selected card receives the picture. With no selection, a new card with an
    // empty text and a slide is appended for it.
    if (!selection.empty() && selection.front()) {
        paste->card = selection.front();
    } else {
        paste->card = std::make_shared<Card>(QString(), std::make_shared<Slide>());
        // Taken before the card is added, so it equals the new card's position: in a script of 3
        // cards it is 3.
        paste->appendedAt = qsizetype(script_->cards().size());
        script_->modifyCards([&](Script::CardList& cards) { cards.push_back(paste->card); });
    }
    paste->slide = paste->card->slide.get();
    if (paste->slide) {
        // Must be read before the new name is set below, or undo would have nothing to go back to.
        paste->previousBackground = paste->slide->backgroundImageFilename.get();
    } else {
        paste->slide = std::make_shared<Slide>(QString(), std::nullopt, Slide::Layout::lowerThird);
        paste->madeSlide = true;
        paste->card->slide.set(paste->slide);
    }
    paste->slide->backgroundImageFilename.set(name);

    QPointer<TarquelleDoc> self(this);
    undoManager_->registerUndo([self, paste] {
        if (self) self->revertImagePaste(paste);
    });
}

void TarquelleDoc::revertImagePaste(const std::shared_ptr<ImagePaste>& paste)
{
    // The card goes back to how it was, without a slide or card the paste made; the
    // picture file stays for the redo.
    paste->slide->backgroundImageFilename.set(paste->previousBackground);
    // The slide leaves the card but lives on in the record, from which `applyImagePaste` puts it
    // back.
    if (paste->madeSlide) paste->card->slide.set(nullptr);
    if (paste->appendedAt) {
        script_->modifyCards([&](Script::CardList& cards) {
            if (const qsizetype i = indexOfCard(cards, paste->card->id()); i >= 0) cards.erase(cards.begin() + i);
        });
    }
    QPointer<TarquelleDoc> self(this);
    undoManager_->registerUndo([self, paste] {
        if (self) self->applyImagePaste(paste);
    });
}

void TarquelleDoc::applyImagePaste(const std::shared_ptr<ImagePaste>& paste)
{
    if (paste->appendedAt) {
        // The card has to be back in the script at its old position, or at the end if the script
        // is now shorter. It is the same object, so its id is unchanged.
        script_->modifyCards([&](Script::CardList& cards) {
            const qsizetype at = std::clamp<qsizetype>(*paste->appendedAt, 0, qsizetype(cards.size()));
            cards.insert(cards.begin() + at, paste->card);
        });
    }
    // Puts back the same slide object rather than a new one, so the next undo again acts on the
    // slide that the card shows.
    if (paste->madeSlide) paste->card->slide.set(paste->slide);
    paste->slide->backgroundImageFilename.set(paste->name);
    QPointer<TarquelleDoc> self(this);
    undoManager_->registerUndo([self, paste] {
        if (self) self->revertImagePaste(paste);
    });
}

} // namespace vantle
