/*
 * Keeps a card's text together with its optional members, and derives the slide's bullets and
 * fragments from the marked lines of that text. Construction, setText and JSON decoding all end in
 * deriveFromText, which makes a slide when marked lines need one and the card has none. Decoding
 * fills the members silently and puts values it could not read, for members that can be absent,
 * into undecoded_; toJson writes them back until the member is assigned. Code that creates a slide
 * must therefore check holdsUndecoded first. Duplication goes through the same JSON path.
 */
#include "app/model/Card.h"

#include "app/model/SlideSyntax.h"
#include "platform/core/Json.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/UndoManager.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace vantle {

namespace {

// Gives an absent text as JSON null, so the keys toJson writes through it stay present, while
// members written by optionalText are left out when they hold nothing.
Json textOrNull(const std::optional<QString>& text) { return text ? Json(*text) : Json(nullptr); }

// The hundredfold value as the integer the plain text shows, truncated toward zero.
// Values with no integer (not finite, beyond 64 bits) are clamped so a text is always made.
template <typename Real>
qint64 hundredfold(Real value)
{
    const Real product = value * Real(100);
    // NaN compares false with both limits below, so without this test it would reach the cast,
    // where converting it to an integer is undefined.
    if (std::isnan(product)) return 0;
    // 2^63 is exactly representable in float and double; anything at or past it saturates.
    constexpr Real limit = Real(9223372036854775808.0);
    if (product >= limit) return std::numeric_limits<qint64>::max();
    if (product <= -limit) return std::numeric_limits<qint64>::min();
    // The cast drops the fraction and does not round: a double 0.29 gives 28.999999999999996 and
    // so 28.
    return qint64(product);
}

// Spaces, tabs and the other space separators; a carriage return is not one of them.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// The line without any occurrence of its marker (taken left to right, as QString::remove
// does) and without surrounding blanks, made in one pass: this runs for every marked line
// of every card when a document opens.
QString without(QStringView text, QStringView marker)
{
    // Every marker but three is one character, which is found far faster on its own.
    const auto next = [&](qsizetype from) {
        return marker.size() == 1 ? text.indexOf(marker.front(), from) : text.indexOf(marker, from);
    };
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    // Copies the stretches between markers: "* a * b" with the marker "* " gives "a b". The search
    // resumes after each removed marker, so a marker formed by joining the two sides is left in.
    for (qsizetype at = next(from); at >= 0; at = next(from)) {
        result.append(text.mid(from, at - from));
        from = at + marker.size();
    }
    result.append(text.mid(from));
    return result;
}

QString contentOf(QStringView line, QStringView marker)
{
    // The marker goes first, since its removal exposes the blanks that are then trimmed.
    QString content = without(line, marker);
    qsizetype start = 0;
    qsizetype end = content.size();
    while (start < end && isBlank(content.at(start))) ++start;
    while (end > start && isBlank(content.at(end - 1))) --end;
    // The tail is cut before the front, because removing the front would shift the position that
    // end refers to.
    if (end < content.size()) content.truncate(end);
    if (start > 0) content.remove(0, start);
    return content;
}

QStringView beforeRemark(QStringView text)
{
    // Cuts at the first space followed by an opening parenthesis: "Milk (2%)" gives "Milk", while
    // "f(x)" stays whole.
    const qsizetype cut = text.indexOf(u" (");
    return cut < 0 ? text : text.left(cut);
}

// The views point into the strings of lines, which must outlive the returned list.
QList<QStringView> viewsOf(const QStringList& lines) { return QList<QStringView>(lines.begin(), lines.end()); }

// Gathers the non-empty strings of a JSON value at every nesting level; the keys of objects are
// not collected.
void collectTexts(const Json& value, QStringList& out, std::size_t depth = 0)
{
    json::checkDepth(depth);
    if (value.is_string()) {
        const QString text = json::toQString(value);
        if (text.isEmpty()) return;
        out.append(text);
        // A path also yields its decoded last part, so "media/a%20b.png" adds both itself and "a
        // b.png". A text ending in a slash adds only itself.
        const qsizetype slash = text.lastIndexOf(u'/');
        if (slash >= 0 && slash + 1 < text.size()) out.append(QUrl::fromPercentEncoding(text.mid(slash + 1).toUtf8()));
    } else if (value.is_structured()) {
        for (const Json& element : value) collectTexts(element, out, depth + 1);
    }
}

} // namespace

std::optional<Card::Version> Card::versionFromRawValue(qint64 raw)
{
    if (raw == 1) return Version::original;
    if (raw == 2) return Version::moveAllSlideContentIntoMarkdown;
    return std::nullopt;
}

// The id is left for the maker to set: a decoded card has its stored one.
Card::Card(StartingValues) {}

Card::Card(QString text, std::shared_ptr<Slide> slide_, std::optional<TriggerList> triggers_,
           std::optional<QString> cameraSourceName_, std::optional<QString> sharedSourceName_,
           std::shared_ptr<MusicControl> musicControl_)
    : Card(StartingValues{})
{
    id_ = QUuid::createUuid();
    text_.setSilently(std::move(text));
    slide.setSilently(std::move(slide_));
    triggers.setSilently(std::move(triggers_));
    cameraSourceName.setSilently(std::move(cameraSourceName_));
    sharedSourceName.setSilently(std::move(sharedSourceName_));
    musicControl.setSilently(std::move(musicControl_));
    // This version says that the text already holds the slide's title and image, so reading the
    // saved card back does not prefix them again.
    version.setSilently(Version::moveAllSlideContentIntoMarkdown);
    // Comes after the text and slide are in place: it replaces the bullets and fragments of a
    // slide passed in with those found in the text.
    deriveFromText();
}

Card::~Card() = default;

std::shared_ptr<Card> Card::withPlaceholderText(QString placeholderText)
{
    std::shared_ptr<Card> card(new Card(StartingValues{}));
    card->id_ = QUuid::createUuid();
    card->placeholderText.setSilently(std::move(placeholderText));
    card->version.setSilently(Version::moveAllSlideContentIntoMarkdown);
    card->deriveFromText();
    return card;
}

template <typename T>
void Card::keepUndecoded(Published<T>& member, const char* key, const Json& value)
{
    // The sink captures the key as a pointer, so it must stay valid as long as the card; fromJson
    // passes string literals.
    undecoded_[key] = value;
    // Assigning the member means the user (or code acting for them) replaced it, so the
    // value that could not be read is no longer the card's. Only members holding such a
    // value subscribe: a document opens thousands of cards that hold none.
    member.sink(nullptr, [this, key](const T&) { undecoded_.erase(key); });
}

void Card::setText(QString text)
{
    // Sinks on the text run during this assignment, before the slide content is derived again, so
    // they still find the previous bullets and fragments.
    text_ = std::move(text);
    deriveFromText();
}

void Card::sinkText(QObject* context, Published<QString>::Sink fn) { text_.sink(context, std::move(fn)); }

void Card::deriveFromText()
{
    // Views into the text: splitting into strings would copy every line of every card
    // when a document opens.
    const QList<QStringView> lines = QStringView(text()).split(u'\n');
    // Bullets come first because a slide made for them gets Layout::left. Were the fragments
    // derived first, they would make a default Slide and the bullets would find it already there.
    deriveBullets(lines);
    deriveFragments(lines);
}

void Card::updateBullets(const QStringList& lines) { deriveBullets(viewsOf(lines)); }

void Card::updateFragments(const QStringList& lines) { deriveFragments(viewsOf(lines)); }

// --- Text and derived slide content -------------------------------------------------------

std::optional<Slide::Fragment::Element> Card::fragmentElement(QStringView line)
{
    using Element = Slide::Fragment::Element;
    const std::optional<SlideSyntax> syntax = SlideSyntax::fromLine(line);
    if (!syntax) return std::nullopt;
    const QString marker = syntax->rawValue();
    QString content = contentOf(line, marker);
    switch (SlideSyntax::Value(*syntax)) {
    case SlideSyntax::h1: return Element::title(content, 1);
    case SlideSyntax::h2: return Element::title(content, 2);
    case SlideSyntax::h3: return Element::title(content, 3);
    case SlideSyntax::quote: {
        // "Be bold~Ann" becomes the text "Be bold" with the attribution "Ann". Empty pieces are
        // skipped and a third is ignored; with no pieces at all, value(0) gives an empty text
        // instead of failing.
        const QStringList pieces = content.split(u'~', Qt::SkipEmptyParts);
        SlideQuotation quotation{pieces.value(0), std::nullopt};
        if (pieces.size() >= 2) quotation.attribution = pieces.at(1);
        return Element::quotation(std::move(quotation));
    }
    case SlideSyntax::bullet: {
        // A remark is left out of the bullet; the existing string is reused when there was nothing
        // to cut.
        const QStringView bullet = beforeRemark(content);
        return Element::bullet(bullet.size() == content.size() ? content : bullet.toString());
    }
    case SlideSyntax::footnote: return Element::footnote(content);
    case SlideSyntax::image: return Element::image(content);
    // These markers are recognised but make no fragment, so such lines take no fragment index
    // either.
    case SlideSyntax::comment:
    case SlideSyntax::table: return std::nullopt;
    }
    return std::nullopt;
}

void Card::deriveBullets(const QList<QStringView>& lines)
{
    QStringList bullets;
    for (QStringView line : lines) {
        // The marker must open the line; a bullet indented by a blank is not collected here.
        if (!line.startsWith(QLatin1String("* "))) continue;
        // "* Milk (2%)" is first cut to "* Milk" and then gives "Milk".
        bullets.append(without(beforeRemark(line), u"* "));
    }

    if (!bullets.isEmpty()) {
        if (!slide.get()) {
            // A slide this version could not read is still the card's slide.
            if (holdsUndecoded("slide")) return;
            auto created = std::make_shared<Slide>(std::nullopt, std::nullopt, Slide::Layout::left);
            slide = created;
            created->setBullets(bullets);
            return;
        }
        const auto& current = slide.get()->bullets();
        // An edit that leaves the bullet lines alone ends here, without this method announcing a
        // change.
        if (current && *current == bullets) return;
        // Both the card and its slide announce before the bullets are replaced, so observers can
        // still read the old ones.
        emit willChange();
        slide.get()->announceChange();
        slide.get()->setBullets(std::move(bullets));
        emit changed();
        return;
    }

    const auto& current = slide.get();
    if (!current) return;
    // Without bullet lines the slide's bullets become absent, not an empty list, and the change is
    // announced only if there were some.
    const bool had = current->bullets().has_value();
    if (had) {
        emit willChange();
        current->announceChange();
    }
    current->setBullets(std::nullopt);
    if (had) emit changed();
}

void Card::deriveFragments(const QList<QStringView>& lines)
{
    QList<Slide::Fragment> fragments;
    fragments.reserve(lines.size());
    // The index counts fragments, not lines: a title, an unmarked line and a bullet give the
    // indexes 0 and 1.
    for (QStringView line : lines)
        if (auto element = fragmentElement(line)) fragments.append(Slide::Fragment(std::move(*element), int(fragments.size())));

    // Emitted on every derivation, even when the fragments come out the same or the card has no
    // slide; insertText relies on the changed() below to close its own willChange().
    emit willChange();
    // Assigning slide would fire the sink set by keepUndecoded and erase the stored JSON, so a
    // card with an unreadable slide goes without fragments. An existing slide takes an empty list
    // too, which clears it when the last marked line goes.
    if (!fragments.isEmpty() && !slide.get() && !holdsUndecoded("slide")) slide = std::make_shared<Slide>();
    if (const auto& current = slide.get()) {
        current->announceChange();
        current->setFragments(std::move(fragments));
    }
    emit changed();
}

QString Card::markdownText() const
{
    const Slide* s = slide.get().get();
    QString result;
    if (s && s->title.get())
        result = QStringLiteral("## ") + *s->title.get() + u'\n' + text();
    else
        result = text();

    // The two-argument arg() fills both places in one pass, so a filename containing "%2" is not
    // expanded again.
    if (s && s->imageFilename.get())
        result += QStringLiteral("\n![](%1 \"%2\")").arg(*s->imageFilename.get(), rawValue(s->layout.get()));

    if (s && s->mediaItem.get()) {
        const MediaItem& item = *s->mediaItem.get();
        // A flag that is off leaves a blank in its place: a looping, unmuted clip.mov at volume
        // 0.5 gives ![](clip.mov "loop   volume-50").
        result += QStringLiteral("\n![](") + item.filename.get() + QStringLiteral(" \"")
            + (item.loop.get() ? QStringLiteral("loop") : QStringLiteral(" ")) + u' '
            + (item.mute.get() ? QStringLiteral("mute") : QStringLiteral(" ")) + QStringLiteral(" volume-")
            + QString::number(hundredfold(item.volume.get())) + QStringLiteral("\")");
    }

    // Music without a file is left out. Volume and fade are both written hundredfold, so a fade
    // time of 1.5 reads fade-150.
    if (const auto& music = musicControl.get(); music && music->fileName.get()) {
        result += QStringLiteral("\n![](") + *music->fileName.get() + QStringLiteral(" \"") + music->actionName()
            + QStringLiteral(" volume-") + QString::number(hundredfold(music->volume.get())) + QStringLiteral(" fade-")
            + QString::number(hundredfold(music->fadeTime.get())) + QStringLiteral("\")");
    }

    // A list that is present but empty still adds the separator line.
    if (const auto& list = triggers.get()) {
        QStringList titles;
        for (const Trigger& trigger : *list) titles.append(trigger.triggerable()->title());
        result += QStringLiteral("\n---\n") + titles.join(u'\n');
    }
    return result;
}

// --- Operations ---------------------------------------------------------------------------

std::shared_ptr<Card> Card::duplicate() const
{
    // The round trip gives the copy its own slide and other nested objects and carries the
    // undecoded values along. Generated content that holds nothing is not written, so the copy has
    // none.
    std::shared_ptr<Card> copy = fromJson(json::parse(json::dump(toJson())));
    // Until this call the copy has the id of the card it was made from.
    copy->setId(QUuid::createUuid());
    return copy;
}

void Card::setSharedSourceName(std::optional<QString> name, UndoManager* undoManager)
{
    // Read before the assignment at the end, since the undo step needs the previous name.
    const std::optional<QString> old = sharedSourceName.get();
    if (undoManager) {
        QPointer<Card> self(this);
        // After a change from "A" to "B", this step puts "A" back and registers one that sets "B"
        // through this method, which registers an undo again, so the pair can repeat. The QPointer
        // turns null when the card is destroyed, and the step then does nothing.
        undoManager->registerUndo([self, old, name, undoManager] {
            if (!self) return;
            self->sharedSourceName = old;
            undoManager->registerUndo([self, name, undoManager] {
                if (self) self->setSharedSourceName(name, undoManager);
            });
        });
    }
    sharedSourceName = std::move(name);
}

void Card::addTrigger(Trigger trigger)
{
    // Works on a copy and assigns it whole, so that the change goes through the published member
    // and is announced. An absent list becomes a list of one.
    TriggerList list = triggers.get().value_or(TriggerList{});
    list.push_back(std::move(trigger));
    triggers = std::move(list);
}

bool Card::hasVideoContent() const
{
    // The shared name "END" does not count as video by itself, and the checks below then decide.
    // hasVisualContent counts any shared name, "END" included.
    if (sharedSourceName.get() && *sharedSourceName.get() != QStringLiteral("END")) return true;
    if (slide.get() && slide.get()->mediaItem.get()) return true;
    return cameraSourceName.get().has_value();
}

bool Card::hasVisualContent() const
{
    if (sharedSourceName.get() || cameraSourceName.get()) return true;
    const Slide* s = slide.get().get();
    return s && (s->backgroundImageFilename.get() || s->mediaItem.get());
}

QStringList Card::mediaFilenames() const
{
    QStringList names;
    const Slide* s = slide.get().get();
    if (s && s->backgroundImageFilename.get()) names.append(*s->backgroundImageFilename.get());
    if (s && s->imageFilename.get()) names.append(*s->imageFilename.get());
    if (s && s->mediaItem.get()) names.append(s->mediaItem.get()->filename.get());
    if (musicControl.get() && musicControl.get()->fileName.get()) names.append(*musicControl.get()->fileName.get());
    // Images named in the text are found through the fragments. A name can appear twice, for
    // instance as the slide's imageFilename and as an image fragment.
    if (s)
        for (const Slide::Fragment& fragment : s->fragments())
            if (const auto* image = fragment.element.get<Slide::Fragment::Element::Image>()) names.append(image->filename);
    return names;
}

QStringList Card::undecodedKeys() const
{
    QStringList keys;
    for (const auto& [key, value] : undecoded_) keys.append(QString::fromStdString(key));
    return keys;
}

QStringList Card::preservedMediaFilenames() const
{
    QStringList texts;
    // The kept values could not be read as their member's type, so every text in them is returned
    // as a possible filename, not only real ones.
    for (const auto& [key, value] : undecoded_) collectTexts(value, texts);
    texts.removeDuplicates();
    return texts;
}

// --- JSON ---------------------------------------------------------------------------------

bool Card::holdsUndecoded(const char* key) const
{
    return undecoded_.count(key) != 0;
}

Json Card::written(const char* key, Json value) const
{
    // The stored value wins over the member's own here; assigning the member removes the entry,
    // and the member's value is written again.
    auto kept = undecoded_.find(key);
    return kept != undecoded_.end() ? kept->second : std::move(value);
}

Json Card::toJson() const
{
    Json out = json::reservedObject(21);
    // The current value comes first, then the value kept from decoding; with neither, the key is
    // left out. encode runs only when the member is present, because the callers' lambdas
    // dereference it.
    auto optionalMember = [&](const char* key, bool present, auto&& encode) {
        if (present)
            json::append(out, key, encode());
        else if (auto kept = undecoded_.find(key); kept != undecoded_.end())
            json::append(out, key, kept->second);
    };
    auto optionalText = [&](const char* key, const std::optional<QString>& value) {
        optionalMember(key, value.has_value(), [&] { return Json(*value); });
    };

    json::append(out, "id", json::fromUuid(id_));
    json::append(out, "text", text());
    json::append(out, "keyCommand", written("keyCommand", textOrNull(keyCommand.get())));
    json::append(out, "ecammSceneUUID", written("ecammSceneUUID", textOrNull(ecammSceneUUID.get())));
    json::append(out, "ecammSceneTitle", written("ecammSceneTitle", textOrNull(ecammSceneTitle.get())));
    json::append(out, "obsSceneName", written("obsSceneName", textOrNull(obsSceneName.get())));
    optionalText("mimoLiveLayerSetId", mimoLiveLayerSetId.get());
    optionalText("cameraSourceName", cameraSourceName.get());
    optionalText("sharedSourceName", sharedSourceName.get());
    json::append(out, "pictureInPicture", pictureInPicture.get());
    optionalMember("musicControl", musicControl.get() != nullptr, [&] { return musicControl.get()->toJson(); });
    json::append(out, "demoMode", demoMode.get());
    optionalMember("transform", transform.get().has_value(), [&] { return transform.get()->toJson(); });
    optionalMember("sharedCameraSettings", sharedCameraSettings.get().has_value(),
                   [&] { return sharedCameraSettings.get()->toJson(); });
    json::append(out, "version", int(version.get()));
    optionalMember("slide", slide.get() != nullptr, [&] { return slide.get()->toJson(); });
    optionalText("placeholderText", placeholderText.get());
    optionalMember("triggers", triggers.get().has_value(), [&] {
        Json list = Json::array();
        for (const Trigger& trigger : *triggers.get()) list.push_back(trigger.toJson());
        return list;
    });
    optionalText("templateId", templateId.get());
    // A content that holds nothing yet (the image control just opened on the card) is a
    // question to the user, not part of the document.
    optionalMember("generatedContent", generatedContent.get() && !generatedContent.get()->holdsNothing(),
                   [&] { return generatedContent.get()->toJson(); });
    return out;
}

std::shared_ptr<Card> Card::fromJson(const Json& json)
{
    if (!json.is_object()) throw CodingError("card is not an object");
    std::shared_ptr<Card> card(new Card(StartingValues{}));
    // The id and text are read outside the guarded helpers below, so a failure in either fails the
    // whole card instead of leaving a starting value.
    card->id_ = json::toUuid(json::require(json, "id"));
    card->text_.setSilently(json::toQString(json::require(json, "text")));

    // Each optional member on its own: a value that does not read leaves the member at its
    // starting value. Members that can be absent keep such a value as stored.
    auto read = [&](const char* key, auto decode, auto store) {
        const Json* value = json::find(json, key);
        if (!value) return;
        try {
            store(decode(*value));
        } catch (const std::exception&) {
        }
    };
    auto readKept = [&](auto& member, const char* key, auto decode) {
        const Json* value = json::find(json, key);
        if (!value) return;
        try {
            member.setSilently(decode(*value));
        } catch (const std::exception&) {
            card->keepUndecoded(member, key, *value);
        }
    };

    readKept(card->keyCommand, "keyCommand", json::toQString);
    readKept(card->ecammSceneUUID, "ecammSceneUUID", json::toQString);
    readKept(card->mimoLiveLayerSetId, "mimoLiveLayerSetId", json::toQString);
    readKept(card->ecammSceneTitle, "ecammSceneTitle", json::toQString);
    readKept(card->obsSceneName, "obsSceneName", json::toQString);
    readKept(card->placeholderText, "placeholderText", json::toQString);
    // A version this format does not know is read as the oldest one.
    card->version.setSilently(Version::original);
    read("version", [](const Json& v) { return versionFromRawValue(json::toInt(v)); },
         [&](std::optional<Version> v) { if (v) card->version.setSilently(*v); });
    readKept(card->slide, "slide", Slide::fromJson);
    // Needs the text, version and slide read above. Without a readable slide there is nothing to
    // move, and the card keeps the version it was stored with.
    if (card->slide.get() && card->version.get() != Version::moveAllSlideContentIntoMarkdown) card->migrateFromOriginal();
    // One unreadable trigger throws out of the loop, so the entire stored list is kept instead of
    // a shortened one.
    readKept(card->triggers, "triggers", [](const Json& v) {
        if (!v.is_array()) throw CodingError("triggers are not a list");
        TriggerList list;
        list.reserve(v.size());
        for (const Json& element : v) list.push_back(Trigger::fromJson(element));
        return list;
    });
    readKept(card->cameraSourceName, "cameraSourceName", json::toQString);
    read("pictureInPicture", json::toBool, [&](bool v) { card->pictureInPicture.setSilently(v); });
    readKept(card->musicControl, "musicControl", MusicControl::fromJson);
    read("demoMode", json::toBool, [&](bool v) { card->demoMode.setSilently(v); });
    readKept(card->transform, "transform", AffineTransform::fromJson);
    readKept(card->sharedCameraSettings, "sharedCameraSettings", SourceSettings::fromJson);
    readKept(card->templateId, "templateId", json::toQString);
    readKept(card->generatedContent, "generatedContent", GeneratedCardContent::fromJson);
    readKept(card->sharedSourceName, "sharedSourceName", json::toQString);

    // Runs last because it needs the migrated text and must know whether the slide was kept
    // undecoded before it makes a new one.
    card->deriveFromText();
    return card;
}

void Card::migrateFromOriginal()
{
    // The slide must exist. Each value is put in front of the text so far, so the image line ends
    // up first, then the title, then the old text.
    const Slide& s = *slide.get();
    // Silently, like the rest of decoding; the caller derives the slide content once.
    if (s.title.get()) text_.setSilently(SlideSyntax(SlideSyntax::h1).prefixingLines(*s.title.get()) + text());
    if (s.imageFilename.get())
        text_.setSilently(SlideSyntax(SlideSyntax::image).prefixingLines(*s.imageFilename.get()) + text());
    version.setSilently(Version::moveAllSlideContentIntoMarkdown);
}

} // namespace vantle

namespace vantle {

void Card::insertText(const QString& text, std::optional<SlideSyntax> syntax, TextRange& selection,
                      std::optional<int> at, std::optional<int> length, bool caretAfter, UndoManager* undoManager)
{
    // Serves the undo step, the position limit and the insertion, so all three refer to the same
    // text.
    const QString old = this->text();
    if (undoManager) {
        QPointer<Card> self(this);
        // setText derives the slide's bullets and fragments from the restored lines.
        undoManager->registerUndo([self, old] {
            if (self) self->setText(old);
        });
    }
    emit willChange();
    // The insertion starts on a new line except at an explicit position 0; a caret at 0 with no
    // position given still gets the line break.
    const QString separator = (at && *at == 0) ? QString() : QStringLiteral("\n");
    // A position outside the text is moved to its nearest end: 9 in a text of 5 characters becomes
    // 5.
    const int position = std::clamp(at ? *at : selection.location, 0, int(old.size()));
    const QString body = syntax ? syntax->prefixingLines(text) : text + QLatin1Char('\n');
    QString updated = old;
    updated.insert(position, separator + body);
    setText(updated);
    if (caretAfter) {
        // Inserting "Ann" without syntax at 5 in "Hello" gives "Hello", a line break, "Ann" and
        // another line break; the caret lands at 5 + 1 + 4 = 10, the end.
        selection = {position + int(separator.size() + body.size()), 0};
    } else {
        // The selection skips the separator and, with a syntax, the marker's length plus one. In
        // the same "Ann" example it starts at 6 and covers 3 characters, unless length gives
        // another size.
        const int markerLength = syntax ? int(syntax->rawValue().size()) + 1 : 0;
        selection = {position + int(separator.size()) + markerLength, length ? *length : int(text.size())};
    }
}

} // namespace vantle
