/*
 * Defines the built-in slide templates and applies one to a card. builtIn() makes the rows,
 * makeSlide() turns a row into a slide of its own, and apply() changes an existing card in place.
 * apply() first clears recognised sample content, then lets the user's remaining lines stand in
 * for the template's placeholders, appends what is still lacking, and finally sets movie,
 * background and sharing. The process-wide sampleDocument() serves both ends: its file names
 * identify sample content, and its files are copied into the user's document.
 */
#include "app/editor/inspector/SlideTemplate.h"

#include "app/editor/inspector/BundleDirectory.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/SlideSyntax.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/URLTrigger.h"
#include "app/shell/ExternalLink.h"
#include "app/shell/VideoSourcesState.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Json.h"
#include "platform/core/MediaTime.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace vantle {

namespace {

using Element = SlideFragment::Element;

// The slide lines earlier templates wrote; a line is theirs only when it holds exactly
// one of these after its marker, so the user's own "# Slide Titles that sell" stays.
const QStringList& placeholderTexts()
{
    static const QStringList texts{QStringLiteral("Slide Title"), QStringLiteral("Presentation Title"),
                                   QStringLiteral("Slide bullet text")};
    return texts;
}

std::shared_ptr<MediaItem> sampleMovie(const QString& filename, bool loop, bool mute, float volume, float opacity)
{
    return std::make_shared<MediaItem>(filename, QStringLiteral("com.apple.quicktime-movie"), std::nullopt, nullptr, loop,
                                       std::nullopt, mute, MediaTime::zero(), MediaItem::FollowAction::pause, volume,
                                       1.0f, opacity);
}

SlideSyntax syntaxOf(const Element& element)
{
    switch (element.kind()) {
    case Element::Kind::image: return SlideSyntax::image;
    case Element::Kind::title: {
        const int level = element.get<Element::Title>()->level;
        // Levels 1 and 2 have their own heading; any other level, such as 4, becomes h3.
        return level == 1 ? SlideSyntax::h1 : level == 2 ? SlideSyntax::h2 : SlideSyntax::h3;
    }
    case Element::Kind::bullet: return SlideSyntax::bullet;
    case Element::Kind::quotation: return SlideSyntax::quote;
    case Element::Kind::footnote: return SlideSyntax::footnote;
    case Element::Kind::table: return SlideSyntax::table;
    }
    return SlideSyntax::bullet;
}

// One line of a card's text with its slide marker, or none for a line that is not slide content.
// Equality goes by text and marker, so identical lines are interchangeable, which removeFirst()
// relies on.
struct MarkedLine {
    QString line;
    std::optional<SlideSyntax> syntax;
    friend bool operator==(const MarkedLine& a, const MarkedLine& b)
    {
        return a.line == b.line && a.syntax.has_value() == b.syntax.has_value() &&
               (!a.syntax || a.syntax->rawValue() == b.syntax->rawValue());
    }
};

void removeFirst(QList<MarkedLine>& lines, const MarkedLine& line)
{
    // Takes out a single occurrence, so duplicates stay available for further placeholders. A line
    // that is not in the list changes nothing.
    if (const auto at = lines.indexOf(line); at >= 0) lines.removeAt(at);
}

// The line must have a syntax, since it is dereferenced without a check; apply() tests that first.
// The rest after the marker has to match as a whole, apart from surrounding spaces.
bool isPlaceholderContent(const MarkedLine& marked, const QStringList& sampleNames)
{
    const QString content = marked.line.mid(marked.syntax->rawValue().size()).trimmed();
    return placeholderTexts().contains(content) || sampleNames.contains(content);
}

// Removes every whole line equal to `line` that a line feed ends; a last line without one stays.
QString withoutLine(const QString& text, const QString& line)
{
    QStringList lines = text.split(u'\n');
    // The last piece of the split has no line feed after it, so the loop starts one before it.
    // Going backwards keeps the indices still to be visited valid. Removing "x" from "a\nx\nx"
    // drops the middle piece and leaves "a\nx".
    for (qsizetype i = lines.size() - 2; i >= 0; --i)
        if (lines[i] == line) lines.removeAt(i);
    return lines.join(u'\n');
}

// Copies a sample file into the document's media folder under its own name; a file of
// that name the document already holds is the user's and stays.
void copySample(TarquelleDoc& document, const QString& filename)
{
    const auto& samples = SlideTemplate::sampleDocument().container();
    const auto sample = samples ? samples->child(filename) : nullptr;
    const auto& media = document.container();
    if (!sample || !media || media->child(filename)) return;
    // The sample document is shared by the whole program, so the user's document gets a clone and
    // not the shared wrapper itself.
    media->setChild(filename, sample->clone());
}

// Filled while sampleDocument() builds its static, if reading the folder fails. Outside callers
// come through sampleContentError(), which makes sure that attempt has been made.
std::optional<QString>& sampleError()
{
    static std::optional<QString> error;
    return error;
}

} // namespace

// Each call makes new templates and new movie items, but all rows share the design passed in.
QList<SlideTemplate> SlideTemplate::builtIn(const std::shared_ptr<SlideDesign>& design)
{
    using L = SlideLayout;
    const auto title = [](const char* text, int level) { return Element::title(QString::fromUtf8(text), level); };
    const auto bullet = [](const char* text) { return Element::bullet(QString::fromUtf8(text)); };
    const auto image = [](const char* name) { return Element::image(QString::fromUtf8(name)); };
    // The defaults let a plain row end after its placeholders. Rows for sharing pass std::nullopt
    // and nullptr to reach the last parameter.
    const auto row = [&design](const char* id, const char* name, int avatar, L layout, QList<Element> placeholders,
                               std::optional<QString> background = std::nullopt,
                               std::shared_ptr<MediaItem> media = nullptr,
                               std::optional<ShareType> share = std::nullopt) {
        return SlideTemplate{QString::fromUtf8(id), QString::fromUtf8(name), avatar, design, layout,
                             std::move(placeholders), std::move(background), std::move(media), share};
    };
    // apply() writes the id into the card, so a changed id no longer matches the one that cards
    // already hold.
    return {
        row("clear", "Just You & Teleprompter", 5, L::lowerThird, {}),
        row("title", "Title", 14, L::lowerThird, {title("Presentation Title", 1)}),
        row("title+icon", "Title & Icon", 2, L::lowerThird, {image("vantle-icon.png"), title("Presentation Title", 1)}),
        row("title+bullets", "Title & Bullets", 4, L::left, {title("Slide Title", 2), bullet("Slide bullet text")}),
        row("picture+title", "Picture & Title", 12, L::left, {image("pie-chart.webp"), title("Slide Title", 2)}),
        row("pictures", "Pictures", 15, L::left, {image("global-news.webp"), image("sunset.webp")}),
        row("picture+bullets", "Picture & Bullets", 9, L::left,
            {image("3dchart.webp"), title("Slide Title", 2), bullet("Slide bullet text")}),
        row("background", "Photo", 1, L::center, {}, QStringLiteral("mountains.webp")),
        row("background+title", "Background & Title", 1, L::center, {title("Slide Title", 1)},
            QStringLiteral("ocean.webp")),
        row("background+bullets", "Background & Bullets", 1, L::left,
            {title("Slide Title", 1), bullet("Slide bullet text")}, QStringLiteral("graphic-background.jpg")),
        row("movie", "Movie", 1, L::lowerThird, {}, std::nullopt,
            sampleMovie(QStringLiteral("edinburgh.mov"), false, false, 0.3f, 1.0f)),
        row("movie-background", "Video Background", 1, L::left, {title("Slide Title", 1), bullet("Slide bullet item")},
            std::nullopt, sampleMovie(QStringLiteral("pellory-tv-background.mov"), true, true, 0.7f, 0.97f)),
        row("display", "Share Screen", 1, L::lowerThird, {}, std::nullopt, nullptr, ShareType::display),
        row("app", "Share App", 1, L::lowerThird, {}, std::nullopt, nullptr, ShareType::app),
        row("share-window", "Share Window", 1, L::lowerThird, {}, std::nullopt, nullptr, ShareType::window),
        row("share-website", "Share Website", 1, L::lowerThird, {}, std::nullopt, nullptr, ShareType::website),
        row("second-camera", "Second Camera", 1, L::lowerThird, {}, std::nullopt, nullptr, ShareType::secondCamera),
    };
}

QString SlideTemplate::rawValue(ShareType type)
{
    switch (type) {
    case ShareType::display: return QStringLiteral("display");
    case ShareType::app: return QStringLiteral("app");
    case ShareType::window: return QStringLiteral("window");
    case ShareType::secondCamera: return QStringLiteral("secondCamera");
    case ShareType::website: return QStringLiteral("website");
    }
    return {};
}

// Looks the text up through rawValue(), so both directions use one spelling, and case counts:
// "secondcamera" gives none. A new type has to be added to this list as well as to the switch
// above.
std::optional<SlideTemplate::ShareType> SlideTemplate::shareTypeFromRawValue(const QString& raw)
{
    for (const auto type :
         {ShareType::display, ShareType::app, ShareType::window, ShareType::secondCamera, ShareType::website})
        if (rawValue(type) == raw) return type;
    return std::nullopt;
}

// The text that follows the marker on a card's line; for an image that is its file name. Kinds not
// handled here, such as footnotes and tables, give none, and apply() then adds no line for them.
std::optional<QString> SlideTemplate::lineText(const Element& element)
{
    if (const auto* image = element.get<Element::Image>()) return image->filename;
    if (const auto* title = element.get<Element::Title>()) return title->text;
    if (const auto* bullet = element.get<Element::Bullet>()) return bullet->text;
    if (const auto* quotation = element.get<Element::Quotation>()) return quotation->quotation.text;
    return std::nullopt;
}

QUrl SlideTemplate::productWebsite() { return ExternalLink::webHost(); }

QList<SlideFragment> SlideTemplate::placeholderFragments() const
{
    QList<SlideFragment> fragments;
    for (qsizetype i = 0; i < placeholders.size(); ++i) fragments.append(SlideFragment(placeholders[i], int(i)));
    return fragments;
}

// Touches no card and copies no file. The movie item is the template's own, not a copy as in
// apply(), so a change made to it through this slide reaches the template too.
std::shared_ptr<Slide> SlideTemplate::makeSlide() const
{
    auto slide = std::make_shared<Slide>(QString(), std::nullopt, std::nullopt, std::nullopt, layout, std::nullopt);
    slide->setFragments(placeholderFragments());
    if (backgroundImageFilename) slide->backgroundImageFilename = backgroundImageFilename;
    if (mediaItem) slide->mediaItem = mediaItem;
    return slide;
}

void SlideTemplate::apply(TarquelleDoc& document, const std::shared_ptr<Card>& cardPointer) const
{
    Card& card = *cardPointer;
    // Sent ahead of the first write, so a directly connected listener can still read the card as
    // it was.
    emit card.willChange();
    card.templateId = id;
    // The steps below write through the slide, so a card without one gets an empty one first.
    if (!card.slide.get()) card.slide = std::make_shared<Slide>();
    const std::shared_ptr<Slide> slide = card.slide.get();
    slide->layout = layout;

    // The lines not yet accounted for. Sample lines leave this list first, then each placeholder
    // may use up one of the rest.
    QList<MarkedLine> working;
    for (const QString& line : card.text().split(u'\n')) working.append({line, SlideSyntax::fromLine(line)});

    // Stays empty when the sample files could not be read; then only the fixed placeholder texts
    // count as sample lines.
    QStringList sampleNames;
    if (const auto& samples = sampleDocument().container())
        for (const auto& [name, wrapper] : samples->children()) sampleNames.append(name);

    QString text = card.text();
    // Loops over a copy because removeFirst() changes the list meanwhile.
    for (const MarkedLine& marked : QList<MarkedLine>(working)) {
        if (!marked.syntax || !isPlaceholderContent(marked, sampleNames)) continue;
        // Drops all equal lines that end in a line feed at once, while the list loses one entry
        // per turn; a duplicate's own turn then finds nothing left in the text.
        text = withoutLine(text, marked.line);
        removeFirst(working, marked);
    }
    // Written once after all removals, and not at all when nothing was removed.
    if (text != card.text()) card.setText(text);

    // Goes by file name alone. Only the slide's reference is dropped, here and for the movie
    // below; the file stays in the document.
    if (slide->backgroundImageFilename.get() && sampleNames.contains(*slide->backgroundImageFilename.get()))
        slide->backgroundImageFilename = std::nullopt;
    if (slide->mediaItem.get() && sampleNames.contains(slide->mediaItem.get()->filename.get())) slide->mediaItem = nullptr;

    // A remaining line with the same marker takes the placeholder's place, whatever it says. With
    // "title+bullets" on a card that has one level-two heading and no bullet, the heading is kept
    // and only the bullet line is added.
    for (const Element& placeholder : placeholders) {
        const SlideSyntax syntax = syntaxOf(placeholder);
        bool found = false;
        for (const MarkedLine& marked : QList<MarkedLine>(working)) {
            if (!marked.syntax || marked.syntax->rawValue() != syntax.rawValue()) continue;
            // Used up, so a second placeholder of the same kind needs a line of its own:
            // "pictures" on a card with one image line still adds the line for sunset.webp.
            removeFirst(working, marked);
            found = true;
        }
        if (!found) {
            if (const auto lineText = SlideTemplate::lineText(placeholder))
                card.setText(card.text() + u'\n' + syntax.prefixingLines(*lineText));
        }
        if (const auto* image = placeholder.get<Element::Image>()) copySample(document, image->filename);
    }

    if (mediaItem) {
        // Each slide gets its own item, so editing one card's movie settings leaves the others.
        slide->mediaItem = MediaItem::fromJson(mediaItem->toJson());
        copySample(document, mediaItem->filename.get());
    }
    // A template without a background leaves the user's own in place, since only sample
    // backgrounds were cleared above; the same holds for movies.
    if (backgroundImageFilename) {
        slide->backgroundImageFilename = backgroundImageFilename;
        copySample(document, *backgroundImageFilename);
    }

    if (!shareType) return;
    switch (*shareType) {
    case ShareType::display: card.sharedSourceName = QStringLiteral("default-desktop"); break;
    // Both need a choice by the user, so nothing is written to the card here. If the shared state
    // is not a ScreenCapture, no picker is requested.
    case ShareType::app:
    case ShareType::window: {
        // The picker is a dialog of the views; the capture only asks for it and waits.
        if (auto* capture = dynamic_cast<ScreenCapture*>(&ScreenCaptureState::shared()))
            capture->showContentPicker(*shareType, {cardPointer});
        break;
    }
    case ShareType::secondCamera: {
        const auto& sources = VideoSourcesState::shared();
        const QString mainName = sources.mainCamera.get().name();
        // Takes the first source that is not the main camera: with A as main and A, B, C in the
        // list, it is B. Sources are compared by name() but the card stores displayName(). With no
        // second camera the empty value clears the card's earlier choice.
        std::optional<QString> name;
        for (const auto& source : sources.videoSources.get())
            if (source.name() != mainName) {
                name = source.displayName();
                break;
            }
        card.cameraSourceName = name;
        break;
    }
    case ShareType::website:
        card.sharedSourceName = QStringLiteral("default-browser");
        // Replaces the card's whole trigger list, so triggers it had before are gone.
        card.triggers = Card::TriggerList{Trigger(std::make_shared<URLTrigger>(productWebsite()))};
        break;
    }
}

TarquelleDoc& SlideTemplate::sampleDocument()
{
    // Never freed: previews and cards keep referring to its files until the program ends.
    static std::shared_ptr<TarquelleDoc>* const document = [] {
        auto* doc = new std::shared_ptr<TarquelleDoc>(TarquelleDoc::fromText(QString()));
        // After an exception the document keeps whatever was added before it, possibly nothing.
        // The static counts as built all the same, so the folder is not tried again in this run.
        try {
            const auto folder = BundleDirectory::fileWrapper(QStringLiteral("sample_content"));
            for (const auto& [name, wrapper] : folder->children()) (*doc)->container()->setChild(name, wrapper);
        } catch (const std::exception& error) {
            // An installation without its sample content still offers every template; their
            // pictures and movies are just missing.
            sampleError() = QString::fromUtf8(error.what());
            qWarning().noquote() << "Sample content unavailable:" << *sampleError();
        }
        return doc;
    }();
    return **document;
}

const std::optional<QString>& SlideTemplate::sampleContentError()
{
    // Called for its effect: whether there is an error is known only once loading has been tried.
    sampleDocument();
    return sampleError();
}

} // namespace vantle
