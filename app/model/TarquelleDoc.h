// The script document, one per open window: its Script, its configuration and the
// "Media" folder that cards and the configuration refer to by file name. It reads and
// writes the document package (a ".vantle" folder with "Script.json", "Config.json" and
// "Media/"), the older package of the same layout and the older single ".tarquelle" file,
// and turns pasted cards, text, rich text and pictures into cards of its script.
#pragma once

#include "app/model/CardCopy.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Card;
class CardNavigation;
class FileWrapper;
class Script;
class UndoManager;

class TarquelleDoc : public ObservableObject {
    Q_OBJECT
public:
    using Configuration = TarquelleDocConfiguration;
    using CardList = std::vector<std::shared_ptr<Card>>;

    // The three forms a document is read from, in the order they are offered.
    enum class ContentType { singleFile, olderPackage, package };
    static QString identifier(ContentType type);   // "tarquelle", "tv.pellory.tarquelle.bundle", "oskavel.vantle.bundle"
    static const QString packageExtension;         // "vantle"
    static const QString singleFileExtension;      // "tarquelle"
    static std::vector<ContentType> readableContentTypes();
    static std::vector<ContentType> writableContentTypes();   // the package alone
    // The form at `path`: a folder is a package (".vantle") or an older package; a file
    // is the single-file form, whatever its name. A ".vantle" name with nothing there yet
    // is a package (where one is to be written).
    static ContentType contentType(const QString& path);

    // --- Reading ----------------------------------------------------------------------
    // Reads the document at `path` in whichever form it has. Throws CodingError when
    // "Script.json" (or the single file) does not decode, and std::runtime_error for a
    // package that lacks it or holds entries of the wrong kind; no document is made then.
    // Entries of the package that are neither files nor folders, or nested deeper than
    // the format goes, are left out, logged and listed in readWarnings().
    static std::shared_ptr<TarquelleDoc> read(const QString& path);
    // Reads from the document at `path` only what a thumbnail or preview shows, each
    // member opened by its name: "Script.json" (or the single file), "Config.json" and
    // the media files `shownMedia` names for the decoded script (none without it); the
    // package's other members are never listed or opened. Changes nothing outside it
    // (the settings new scripts start from stay as they are). "Script.json" (or the
    // single file) larger than `scriptLimit` bytes is refused (std::runtime_error); a
    // larger "Config.json" reads as the default configuration.
    static std::shared_ptr<TarquelleDoc> readOnly(const QString& path, qint64 scriptLimit,
                                                  const std::function<QStringList(const Script&)>& shownMedia = {});
    static std::shared_ptr<TarquelleDoc> read(const std::shared_ptr<FileWrapper>& root, ContentType type,
                                              std::optional<qint64> memberLimit = std::nullopt);

    // A new document around a script and configuration, both kept as given.
    TarquelleDoc(std::shared_ptr<Script> script, std::shared_ptr<Configuration> configuration);
    // A new document made from plain text: one card per paragraph. With no configuration
    // it takes an own copy of the shared default.
    static std::shared_ptr<TarquelleDoc> fromText(const QString& text,
                                                  std::shared_ptr<Configuration> configuration = nullptr,
                                                  std::optional<QString> packSourcePath = std::nullopt);
    // An unshared configuration with the default values, for documents without their own.
    static std::shared_ptr<Configuration> defaultConfiguration();

    ~TarquelleDoc() override;

    // --- Writing ----------------------------------------------------------------------
    // The tree to write for a content type: the single file's Script JSON, or the package
    // with the media folder left without unused files. Every call publishes one save
    // event on the main queue, also when encoding then throws.
    std::shared_ptr<FileWrapper> fileWrapper(ContentType type);
    // Writes the document to `path` atomically: a failed write leaves what was there.
    void write(const QString& path, ContentType type = ContentType::package);
    // What a write stores as "Script.json" and as "Config.json"; no save event.
    QByteArray encodedScript() const;
    QByteArray encodedConfiguration() const;

    // --- State ------------------------------------------------------------------------
    // Read from the single-file form (which a save turns into a package).
    bool needsConvertingToBundle() const { return needsConvertingToBundle_; }
    // What read(path) left out of the package, one line naming each entry and why.
    const QStringList& readWarnings() const { return readWarnings_; }
    // The "Media" folder. Files stay here even when nothing names them any more, so an
    // undo after a save still finds its pictures; only written packages leave them out.
    const std::shared_ptr<FileWrapper>& container() const { return container_; }
    // The card focus; present once the document is made.
    Published<std::shared_ptr<CardNavigation>> segmentNavigation{this};
    // The document's undo manager; edits of the model register their undo here.
    UndoManager* undoManager() const { return undoManager_.get(); }
    const std::shared_ptr<Script>& script() const { return script_; }
    const std::shared_ptr<Configuration>& configuration() const { return config_; }
    // Tells open documents apart in memory (temporary file names, for instance); never stored.
    QUuid inMemoryIdentifier() const { return inMemoryIdentifier_; }
    // Where the window last knew the document on disk; none while it was never saved.
    std::optional<QUrl> lastKnownURL;
    // The window showing the document, set by the window code.
    QPointer<QObject> nsWindow;

    // A private folder of its own, in this instance's temporary folder, for files that
    // other programs need as real files; made on first use, removed with the document.
    // Empty when it cannot be made (the reason is logged).
    QString temporaryFolder() const;

    // --- Media names ------------------------------------------------------------------
    // The media file names the cards and the configuration refer to.
    QStringList usedMediaFilenames() const;
    // The "Media" folder as a package write stores it: the files some card, a member kept
    // as stored, or the configuration names. Logs "Remove <name>" for each one left out.
    // The document's own folder is not changed.
    std::shared_ptr<FileWrapper> pruneUnusedMedia() const;

    // --- Card import ------------------------------------------------------------------
    // Inserts copied cards in front of the last card of `before` (at the end when it is
    // empty or that card is gone), replacing a lone empty card, with undo. Their media
    // join the "Media" folder under names that clash with no other file; the cards'
    // references follow a renamed file, and cards whose id is already used get a new one.
    void insertCards(const CardCopy::List& records, const CardList& before);
    // One card per paragraph of `text`, inserted as above.
    void insertCards(const QString& text, const CardList& before);
    // Pasted rich text (HTML) with its pictures becomes cards at the end of the script.
    // Returns false, changing nothing, when there is no text to read.
    bool pasteRichText(const QByteArray& html, const std::map<QString, QByteArray>& resources = {});
    // The clipboard's picture becomes the background of the first selected card, or of a
    // new card at the end; nothing happens when the clipboard holds no picture.
    void pasteImages(const CardList& selection);
    void pasteImage(const QImage& image, const CardList& selection);

signals:
    // Once per call of the writer, on the main thread, after the call returned.
    void savePublisher();

private:
    TarquelleDoc();
    static std::shared_ptr<TarquelleDoc> readAt(const QString& path, const std::shared_ptr<FileWrapper>& root,
                                                std::optional<qint64> memberLimit);
    // `singleFileScript` names the single file's script in the error when it does not decode.
    static std::shared_ptr<TarquelleDoc> decode(const std::shared_ptr<FileWrapper>& root, ContentType type,
                                                std::optional<qint64> memberLimit, const QString& singleFileScript);
    void finishInitialising();
    void keepConfigurationAsStored(QByteArray bytes);
    QString addMedia(const QString& preferredName, const std::shared_ptr<FileWrapper>& file);
    void insertRecords(const CardCopy::List& records, const CardList& before, bool registerUndo);

    struct Insertion;
    void applyInsertion(const std::shared_ptr<Insertion>& insertion);
    void revertInsertion(const std::shared_ptr<Insertion>& insertion);
    struct ImagePaste;
    void applyImagePaste(const std::shared_ptr<ImagePaste>& paste);
    void revertImagePaste(const std::shared_ptr<ImagePaste>& paste);

    bool needsConvertingToBundle_ = false;
    QStringList readWarnings_;
    std::shared_ptr<FileWrapper> container_;
    std::unique_ptr<UndoManager> undoManager_;
    std::shared_ptr<Script> script_;
    std::shared_ptr<Configuration> config_;
    QUuid inMemoryIdentifier_;
    // A "Config.json" that did not decode, written back as it was until the
    // configuration is changed, so a save loses neither it nor the files it names.
    std::optional<QByteArray> storedConfiguration_;
    QStringList storedConfigurationMediaNames_;
    mutable QString temporaryFolder_;
};

} // namespace vantle
