// One cue card of a script: the teleprompter text the speaker reads and everything that
// happens when the card goes live (slide, sources, scene links, triggers, music cue,
// stored camera settings, generated content). The text is the master of the slide's
// bullets and fragments: every change of it derives them again.
//
// A member this version cannot read (a slide, trigger list, music cue, ... that fails to
// decode) is kept as the JSON it was stored as and written back unchanged, so opening and
// saving a document never drops it; assigning the member replaces the kept JSON.
#pragma once

#include "app/model/GeneratedCardContent.h"
#include "app/model/MusicControl.h"
#include "app/model/Slide.h"
#include "app/model/SlideSyntax.h"
#include "app/model/SourceSettings.h"
#include "app/model/TextRange.h"
#include "app/model/Trigger.h"
#include "platform/core/AffineTransform.h"
#include "platform/core/JsonFwd.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantle {

class UndoManager;

class Card : public ObservableObject {
    Q_OBJECT
public:
    // The card's format version; stored as its integer raw value.
    enum class Version {
        original = 1,                        // the slide's title and image lived only in the slide
        moveAllSlideContentIntoMarkdown = 2, // they are lines of the card text
    };
    static std::optional<Version> versionFromRawValue(qint64 raw);

    using TriggerList = std::vector<Trigger>;

    // A complete new card; a given slide gets its bullets and fragments from `text`.
    explicit Card(QString text, std::shared_ptr<Slide> slide = nullptr, std::optional<TriggerList> triggers = std::nullopt,
                  std::optional<QString> cameraSourceName = std::nullopt,
                  std::optional<QString> sharedSourceName = std::nullopt,
                  std::shared_ptr<MusicControl> musicControl = nullptr);
    // Out of line: the kept JSON is complete only in the source file.
    ~Card() override;
    // An empty card that carries a prompt (cards made from a template's placeholders).
    static std::shared_ptr<Card> withPlaceholderText(QString placeholderText);

    // Cards are the same card when their ids are equal, whatever else they hold.
    QUuid id() const { return id_; }
    // Ids are plain, not published; only code that must keep ids unique changes them.
    void setId(const QUuid& id) { id_ = id; }
    bool hasSameID(const Card* other) const { return other && other->id_ == id_; }
    friend bool operator==(const Card& a, const Card& b) { return a.id_ == b.id_; }

    // --- Published state ---------------------------------------------------------------
    const QString& text() const { return text_.get(); }
    // Stores the text, then derives the slide's bullets and fragments from it.
    void setText(QString text);
    void sinkText(QObject* context, Published<QString>::Sink fn);

    Published<std::optional<QString>> keyCommand{this};      // sent to Ecamm Live when live
    Published<std::optional<QString>> ecammSceneUUID{this};
    Published<std::optional<QString>> ecammSceneTitle{this};
    Published<std::optional<QString>> mimoLiveLayerSetId{this};
    Published<std::optional<QString>> obsSceneName{this};
    Published<std::optional<QString>> cameraSourceName{this}; // in force from this card on
    Published<std::optional<QString>> sharedSourceName{this}; // "END" is no video content
    Published<std::optional<QString>> placeholderText{this};
    Published<std::shared_ptr<Slide>> slide{this};
    // An absent list and an empty one differ: only a present list is stored.
    Published<std::optional<TriggerList>> triggers{this};
    Published<std::shared_ptr<MusicControl>> musicControl{this};
    Published<bool> pictureInPicture{this, true};
    Published<bool> demoMode{this, false};
    Published<std::optional<AffineTransform>> transform{this}; // of the shared content while live
    Published<std::optional<SourceSettings>> sharedCameraSettings{this};
    Published<std::optional<QString>> templateId{this};
    Published<std::shared_ptr<GeneratedCardContent>> generatedContent{this};
    Published<Version> version{this, Version::moveAllSlideContentIntoMarkdown};

    // --- Operations --------------------------------------------------------------------
    // A copy read back from this card's JSON, with a new id: it shares no object with
    // this card. Throws what the coding throws.
    std::shared_ptr<Card> duplicate() const;
    // Changes the shared source with undo; undo and redo alternate for as long as the
    // undo manager keeps them.
    void setSharedSourceName(std::optional<QString> name, UndoManager* undoManager);
    void addTrigger(Trigger trigger);
    bool hasVideoContent() const;
    // Inserts `text` (each non-empty line marked with `syntax` when one is given) at
    // `at`, or at the start of `selection` when no position is given, on a line of its
    // own: a line feed goes before it unless it starts the text at a given position 0.
    // Then selects the inserted text (its first `length` units, all of it by default)
    // without the marker, or with `caretAfter` puts the caret right after the block.
    // The undo restores the old text and the slide derived from it; it registers no redo.
    void insertText(const QString& text, std::optional<SlideSyntax> syntax, TextRange& selection,
                    std::optional<int> at, std::optional<int> length, bool caretAfter, UndoManager* undoManager);
    bool hasVisualContent() const;

    // The media file names the card refers to, in slide, media item, music, image
    // fragment order, duplicates kept.
    QStringList mediaFilenames() const;

    // --- Members kept as stored --------------------------------------------------------
    // The JSON keys whose values could not be read and are kept as stored.
    QStringList undecodedKeys() const;
    // Every text the kept JSON holds (and the last path component of those holding a
    // '/'): a superset of the media file names it refers to. A save keeps the media files
    // whose names are in this list.
    QStringList preservedMediaFilenames() const;

    // --- Text and derived slide content ------------------------------------------------
    // The slide element one line of card text yields, or none for an unmarked, comment
    // or table line.
    static std::optional<Slide::Fragment::Element> fragmentElement(QStringView line);
    // Both take the text split at line feeds; bullets run first, then fragments.
    void updateBullets(const QStringList& lines);
    void updateFragments(const QStringList& lines);
    // The card as one plain text, with its slide title, slide image, media item, music
    // cue and triggers as extra lines.
    QString markdownText() const;

    Json toJson() const;
    // Fails only when the value is no object or "id" or "text" cannot be read; every
    // other key falls back on its own.
    static std::shared_ptr<Card> fromJson(const Json& json);   // throws CodingError

private:
    struct StartingValues {};
    explicit Card(StartingValues);

    // Keeps the JSON of a member that could not be read, until the member is assigned.
    template <typename T>
    void keepUndecoded(Published<T>& member, const char* key, const Json& value);
    bool holdsUndecoded(const char* key) const;
    Json written(const char* key, Json value) const;
    void deriveFromText();
    void deriveBullets(const QList<QStringView>& lines);
    void deriveFragments(const QList<QStringView>& lines);
    void migrateFromOriginal();

    QUuid id_;
    Published<QString> text_{this};
    std::map<std::string, Json> undecoded_;
};

inline size_t qHash(const Card& card, size_t seed = 0) { return qHash(card.id(), seed); }

} // namespace vantle
