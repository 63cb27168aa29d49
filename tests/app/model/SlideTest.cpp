// The slide record: initialisers, stored form (including the conversion of old
// full-screen slides), content test, derived-content storage and image lookups.
#include "app/model/Slide.h"

#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Element = Slide::Fragment::Element;
using Layout = Slide::Layout;

Json parse(const char* text) { return json::parse(std::string(text)); }

// Encodes a small image of one colour in memory. PNG is lossless, so a test can tell which image
// it got back by comparing a single pixel exactly.
QByteArray pngBytes(QColor color)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into bytes and does not own it, so bytes has to be declared first
    // and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name from which QImage could work it out.
    image.save(&buffer, "PNG");
    return bytes;
}

// The title becomes a level 1 title fragment at index 0. Without a title there is no fragment, and
// with nothing else set the slide counts as having no content.
TEST(Slide, NewSlideTakesItsTitleAsTheOnlyFragment)
{
    const Slide untitled;
    EXPECT_TRUE(untitled.fragments().isEmpty());
    EXPECT_FALSE(untitled.hasContent());

    const Slide titled(QStringLiteral("Welcome"), std::nullopt, Layout::right);
    ASSERT_EQ(titled.fragments().size(), 1);
    // Gives null if the element holds another kind, so the pointer is checked before it is read.
    const auto* title = titled.fragments()[0].element.get<Element::Title>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "Welcome");
    EXPECT_EQ(title->level, 1);
    EXPECT_EQ(titled.fragments()[0].index, 0);
    EXPECT_TRUE(titled.hasContent());
    EXPECT_EQ(titled.layout.get(), Layout::right);
    // Each slide gets an identity of its own, which is not part of the stored form.
    EXPECT_NE(untitled.id(), titled.id());
}

// Bullets and quotation are kept as given but add no fragments, so a caller wanting them among the
// fragments has to set those separately.
TEST(Slide, CompleteSlideStoresWhatItIsGivenButDerivesOnlyTheTitle)
{
    const Slide slide(QStringLiteral("Agenda"), QStringList{"One", "Two"}, QUrl("file:///tmp/a.png"),
                      Slide::Quotation{"To be", QStringLiteral("Someone")}, Layout::lowerThird,
                      QStringLiteral("back.png"));
    ASSERT_EQ(slide.fragments().size(), 1);
    EXPECT_EQ(slide.fragments()[0].element.kind(), Element::Kind::title);
    EXPECT_EQ(slide.bullets(), QStringList({"One", "Two"}));
    EXPECT_EQ(slide.quotation(), (Slide::Quotation{"To be", QStringLiteral("Someone")}));
    EXPECT_EQ(slide.absoluteMediaURL.get(), QUrl("file:///tmp/a.png"));
    EXPECT_EQ(slide.layout.get(), Layout::lowerThird);
    EXPECT_EQ(slide.backgroundImageFilename.get(), "back.png");
    // The last argument fills the background slot and leaves the content image slot empty.
    EXPECT_FALSE(slide.imageFilename.get());
}

// The default layout is one value for the whole process. It is read when a slide is made without a
// layout; a layout passed in wins over it.
TEST(Slide, NewSlidesWithoutLayoutFollowTheLastAppliedLayout)
{
    // This holds as long as nothing earlier in the same process has changed the default.
    EXPECT_EQ(Slide::defaultLayout(), Layout::left);   // as a fresh process starts
    EXPECT_EQ(Slide().layout.get(), Layout::left);
    Slide::setDefaultLayout(Layout::upperThird);
    EXPECT_EQ(Slide().layout.get(), Layout::upperThird);
    EXPECT_EQ(Slide(std::nullopt, std::nullopt, Layout::center).layout.get(), Layout::center);
    // Puts the starting value back so that later tests in this process aren't affected.
    Slide::setDefaultLayout(Layout::left);
}

// A value counts by being present, not by its size: an empty bullet list already makes the slide
// count as having content.
TEST(Slide, HasContentCountsTextAndImagesButNotMediaItemsOrQuotations)
{
    struct Case {
        const char* what;
        std::function<void(Slide&)> fill;
        bool expected;
    };
    const Case cases[] = {
        {"nothing", [](Slide&) {}, false},
        {"an empty bullet list", [](Slide& s) { s.setBullets(QStringList{}); }, true},
        {"a fragment", [](Slide& s) { s.setFragments({Slide::Fragment(Element::footnote("x"), 0)}); }, true},
        {"an image", [](Slide& s) { s.imageFilename = QStringLiteral("a.png"); }, true},
        {"a background", [](Slide& s) { s.backgroundImageFilename = QStringLiteral("b.png"); }, true},
        {"a media URL", [](Slide& s) { s.absoluteMediaURL = QUrl("file:///tmp/m.mov"); }, true},
        {"only a media item",
         [](Slide& s) {
             // A media item alone does not count, while a media URL alone does. The values passed
             // here don't matter to the result.
             s.mediaItem = std::make_shared<MediaItem>("m.mov", "public.movie", std::nullopt, nullptr, false,
                                                       std::nullopt, false, MediaTime::zero(),
                                                       MediaItem::FollowAction::pause, 0.7f, 1.0f, 1.0f);
         },
         false},
        {"only a quotation, footnotes, a table and dark text",
         [](Slide& s) {
             // None of these four is looked at, even though each holds something.
             s.setQuotation(Slide::Quotation{"q", std::nullopt});
             s.setFootnotes(QStringList{"f"});
             s.setTable(QList<QStringList>{{"a", "b"}});
             s.darkText = true;
         },
         false},
    };
    for (const Case& c : cases) {
        // A new slide for each case keeps what one case filled in from counting in the next.
        Slide slide;
        c.fill(slide);
        EXPECT_EQ(slide.hasContent(), c.expected) << c.what;
    }
}

// The setters for derived content emit changed but not willChange. This lets a caller set several
// parts and announce once, but a caller that leaves out announceChange gives observers of
// willChange no notice.
TEST(Slide, DerivedContentSettersLeaveTheAnnouncementToTheCaller)
{
    Slide slide;
    QSignalSpy willChange(&slide, &ObservableObject::willChange);
    QSignalSpy changed(&slide, &ObservableObject::changed);
    slide.setBullets(QStringList{"a"});
    slide.setFragments({Slide::Fragment(Element::bullet("a"), 0)});
    EXPECT_EQ(willChange.count(), 0);
    // One signal for each of the two setter calls above.
    EXPECT_EQ(changed.count(), 2);
    slide.announceChange();
    EXPECT_EQ(willChange.count(), 1);
    // An empty optional clears the bullets, which is different from an empty list. The fragments
    // set earlier stay, because neither setter updates the other's data.
    slide.setBullets(std::nullopt);
    EXPECT_FALSE(slide.bullets());
    EXPECT_EQ(slide.fragments().size(), 1);
}

// The absent texts and URL are written as null, while an absent media item leaves its key out.
// Comparing the dumped text checks the order of the keys too.
TEST(Slide, WritesAbsentTextsAsNullInKeyOrder)
{
    const Slide slide(std::nullopt, std::nullopt, Layout::left);
    EXPECT_EQ(json::dump(slide.toJson()).toStdString(),
              R"({"text":null,"mediaURL":null,"imageFilename":null,"layout":"left","darkText":false,)"
              R"("backgroundImageFilename":null,"animatesBullets":true,"backgroundMode":"fit"})");
}

// These three keys are the ones a stored slide can't do without. The rest take their starting
// values when missing, including animatesBullets, which starts as true.
TEST(Slide, ReadsTheMinimalForm)
{
    const auto slide = Slide::fromJson(parse(R"({"text":null,"mediaURL":null,"layout":"left"})"));
    EXPECT_FALSE(slide->title.get());
    EXPECT_TRUE(slide->fragments().isEmpty());
    EXPECT_TRUE(slide->animatesBullets);
    EXPECT_FALSE(slide->darkText);
    EXPECT_EQ(slide->backgroundMode.get(), Slide::ContentMode::fit);
    EXPECT_FALSE(slide->mediaItem.get());
    EXPECT_FALSE(slide->bullets());
}

// The text and mediaURL keys must be present even when their value is null, and an empty URL
// string is not a substitute for null. Layout names match by exact letter case. Flags have to be
// real booleans, so 1 and "yes" fail. A media item lacking required members takes the whole slide
// down with it.
TEST(Slide, RejectsWhatTheRecordCannotSurvive)
{
    const char* cases[] = {
        R"({"mediaURL":null,"layout":"left"})",
        R"({"text":null,"layout":"left"})",
        R"({"text":null,"mediaURL":null})",
        R"({"text":null,"mediaURL":null,"layout":"diagonal"})",
        R"({"text":null,"mediaURL":null,"layout":"Left"})",
        R"({"text":null,"mediaURL":null,"layout":"left","backgroundMode":"stretch"})",
        R"({"text":5,"mediaURL":null,"layout":"left"})",
        R"({"text":null,"mediaURL":"","layout":"left"})",
        R"({"text":null,"mediaURL":null,"layout":"left","darkText":"yes"})",
        R"({"text":null,"mediaURL":null,"layout":"left","animatesBullets":1})",
        R"({"text":null,"mediaURL":null,"layout":"left","imageFilename":false})",
        R"({"text":null,"mediaURL":null,"layout":"left","mediaItem":{"filename":"m.mov","type":"public.movie"}})",
        R"([])",
    };
    for (const char* c : cases) EXPECT_THROW(Slide::fromJson(parse(c)), CodingError) << c;
}

// A slide stored with the "full-screen" layout is converted as it is read: it comes out centred,
// with a background and with its content image slot empty. Later code therefore never sees the old
// layout word from a stored slide.
TEST(Slide, OldFullScreenSlidesBecomeCentredSlidesWithABackground)
{
    const auto slide = Slide::fromJson(json::parse(test::readFixture("model/slide-full-screen-original.json")));
    EXPECT_EQ(slide->layout.get(), Layout::center);
    EXPECT_EQ(slide->backgroundImageFilename.get(), "Backdrop.png");
    EXPECT_FALSE(slide->imageFilename.get());
    // The rest of the original encoder's form: escaped slashes, an item without a follow action.
    EXPECT_EQ(slide->title.get(), "Welcome");
    EXPECT_EQ(slide->absoluteMediaURL.get(), QUrl("file:///Users/presenter/Movies/Intro%20Clip.mov"));
    EXPECT_TRUE(slide->darkText);
    EXPECT_FALSE(slide->animatesBullets);
    EXPECT_EQ(slide->backgroundMode.get(), Slide::ContentMode::fill);
    // Stops before the lines below read through a null media item.
    ASSERT_TRUE(slide->mediaItem.get());
    EXPECT_EQ(slide->mediaItem.get()->followAction.get(), MediaItem::FollowAction::loop);
    // 1.5 can be held exactly in binary, so comparing without a tolerance is sound.
    EXPECT_EQ(slide->mediaItem.get()->playbackRate.get(), 1.5f);

    // The conversion replaces the background instead of filling a gap. With no imageFilename
    // stored, the background ends up empty and the stored "kept?.png" is dropped.
    const auto withoutImage = Slide::fromJson(
        parse(R"({"text":null,"mediaURL":null,"layout":"full-screen","backgroundImageFilename":"kept?.png"})"));
    EXPECT_EQ(withoutImage->layout.get(), Layout::center);
    EXPECT_FALSE(withoutImage->backgroundImageFilename.get());
    EXPECT_FALSE(withoutImage->imageFilename.get());
}

// Comparing the two JSON values covers all the stored fields at once. The identity and the preview
// URL are not stored, so the slide read back has a new id and no preview.
TEST(Slide, StoredFieldsSurviveAWriteAndRead)
{
    Slide slide(QStringLiteral("Title"), QStringLiteral("image.png"), Layout::upperThird);
    slide.darkText = true;
    slide.animatesBullets = false;
    slide.backgroundImageFilename = QStringLiteral("back.png");
    slide.backgroundMode = Slide::ContentMode::fill;
    slide.absoluteMediaURL = QUrl("https://example.com/a%20b.mov");
    slide.previewURL = QUrl("file:///tmp/preview.png");
    slide.mediaItem = MediaItem::fromJson(json::parse(test::readFixture("model/media-item-original.json")));
    const Json written = slide.toJson();
    const auto read = Slide::fromJson(written);
    EXPECT_EQ(read->toJson(), written);
    EXPECT_NE(read->id(), slide.id());
    EXPECT_FALSE(read->previewURL.get());
    // Fragments aren't stored either; this one is made again from the title.
    EXPECT_EQ(read->fragments().size(), 1);
    // The URL is written in its encoded form. A decoded "a b.mov" would not be the same URL text
    // when read back.
    EXPECT_EQ(written["mediaURL"], "https://example.com/a%20b.mov");
}

// Title level and quotation author don't affect equality. Footnotes and tables have no text to
// compare, so they are all equal to one another whatever they hold. That makes equality unfit for
// noticing an edit to a footnote, a table, a title's level or an author.
TEST(SlideFragmentElement, ComparesByItsOneVisibleText)
{
    struct Case {
        Element a, b;
        bool equal;
    };
    const Case cases[] = {
        {Element::footnote("one"), Element::footnote("two"), true},
        {Element::footnote("one"), Element::table({{"a"}}), true},
        {Element::title("Same", 1), Element::title("Same", 3), true},
        {Element::quotation({"Text", QStringLiteral("A")}), Element::quotation({"Text", std::nullopt}), true},
        {Element::title("One", 1), Element::title("Two", 1), false},
        {Element::image("a.png"), Element::image("A.png"), false},
        {Element::bullet("x"), Element::footnote("x"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        // Hashes are compared for equal pairs alone, since unequal elements are allowed to share a
        // hash.
        if (c.equal) {
            EXPECT_EQ(qHash(c.a), qHash(c.b));
        }
    }
}

class SlideImages : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so each starts with its own folder: a real image, a
    // file that can't be decoded and a folder with an image's name.
    void SetUp() override
    {
        media = FileWrapper::directory();
        media->setChild("red.png", FileWrapper::regularFile(pngBytes(Qt::red)));
        media->setChild("notes.txt", FileWrapper::regularFile("not an image"));
        media->setChild("folder.png", FileWrapper::directory());
    }
    std::shared_ptr<FileWrapper> media;
};

// The content and background slots take their names from the slide, a fragment type brings its
// own, and branding has none here. The name is then looked up among the direct children of the
// folder passed in.
TEST_F(SlideImages, LooksUpSlotsByExactFileNameInMedia)
{
    Slide slide(std::nullopt, QStringLiteral("red.png"), Layout::left);
    // Differs from the stored "red.png" in its first letter alone, which makes the background
    // lookup below fail.
    slide.backgroundImageFilename = QStringLiteral("Red.png");
    EXPECT_EQ(slide.imageFilenameFor(SlideImageType::content()), "red.png");
    EXPECT_EQ(slide.imageFilenameFor(SlideImageType::fragment("f.png")), "f.png");
    EXPECT_FALSE(slide.imageFilenameFor(SlideImageType::branding()));

    EXPECT_EQ(slide.fileWrapper(SlideImageType::content(), media.get()), media->child("red.png")->contents());
    const auto image = slide.image(SlideImageType::content(), media.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(0, 0), QColor(Qt::red));

    struct Case {
        const char* what;
        SlideImageType type;
        // A plain pointer that owns nothing, so the folders it refers to must outlive the table.
        const FileWrapper* folder;
    };
    // Kept in a local variable because the table below holds just the raw pointer; a temporary
    // would be gone before the loop ran.
    const auto notAFolder = FileWrapper::regularFile(pngBytes(Qt::red));
    // Each of these gives an empty result from both lookups instead of an error, so callers have
    // to check before use.
    const Case missing[] = {
        {"letter case differs", SlideImageType::background(), media.get()},
        {"no Media folder", SlideImageType::content(), nullptr},
        {"Media is not a folder", SlideImageType::content(), notAFolder.get()},
        {"child is a folder", SlideImageType::fragment("folder.png"), media.get()},
        {"no such file", SlideImageType::fragment("gone.png"), media.get()},
        {"branding", SlideImageType::branding(), media.get()},
    };
    for (const Case& c : missing) {
        EXPECT_FALSE(slide.fileWrapper(c.type, c.folder)) << c.what;
        EXPECT_FALSE(slide.image(c.type, c.folder)) << c.what;
    }
    // Finding a file and decoding it are separate steps: the text file's bytes are returned, and
    // it is the image lookup that fails on them.
    EXPECT_TRUE(slide.fileWrapper(SlideImageType::fragment("notes.txt"), media.get()));
    EXPECT_FALSE(slide.image(SlideImageType::fragment("notes.txt"), media.get()));
}

// The fallback needs three things: the background slot, the full-screen layout and a file URL. It
// comes into play when the named background isn't in the folder.
TEST_F(SlideImages, FullScreenBackgroundFallsBackToTheMediaURL)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("blue.png");
    {
        // The inner scope closes the file, which flushes it to disk before the slide tries to read
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(Qt::blue));
    }
    Slide slide(std::nullopt, std::nullopt, Layout::fullScreenEphemeral);
    // Names a file that the folder lacks, so the lookup has to move on to the media URL.
    slide.backgroundImageFilename = QStringLiteral("missing.png");
    slide.absoluteMediaURL = QUrl::fromLocalFile(path);
    const auto image = slide.image(SlideImageType::background(), media.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(0, 0), QColor(Qt::blue));
    // The content slot does not borrow the media URL, even in the full-screen layout.
    EXPECT_FALSE(slide.image(SlideImageType::content(), media.get()));

    // With the same names and URL but another layout there is no fallback, so the blue image is no
    // longer found.
    slide.layout = Layout::center;
    EXPECT_FALSE(slide.image(SlideImageType::background(), media.get()));

    // A URL from another machine: the file of that name in "Media" stands in for it.
    slide.layout = Layout::fullScreenEphemeral;
    slide.absoluteMediaURL = QUrl("file:///Users/presenter/Pictures/red.png");
    const auto fromMedia = slide.image(SlideImageType::background(), media.get());
    ASSERT_TRUE(fromMedia);
    // Red can only come from the fixture's folder, since the file on disk is blue.
    EXPECT_EQ(fromMedia->pixelColor(0, 0), QColor(Qt::red));

    // A web URL is not matched by its last part, although the folder does hold a "red.png".
    slide.absoluteMediaURL = QUrl("https://example.com/red.png");
    EXPECT_FALSE(slide.image(SlideImageType::background(), media.get()));
}

} // namespace
} // namespace vantle
