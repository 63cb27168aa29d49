// The lookups views of several subsystems share: environment values, scaled fonts,
// document images, capture-source icons and what a card shares.
#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/CardSharedContentTitle.h"
#include "app/shell/FileWrapperImage.h"
#include "app/shell/ImageDropZone.h"
#include "app/shell/views/AppIcon.h"
#include "app/shell/views/CaptureSourceIcon.h"
#include "app/shell/views/EnvironmentValues.h"
#include "app/shell/views/ResizableFont.h"
#include "platform/core/FileWrapper.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantle::test {
namespace {

// A label sits in a panel in a window and sets no value of its own, so each answer comes from the
// nearest ancestor that has one, or from the default when none does.
TEST(EnvironmentValuesTest, ViewsReadTheNearestValueOrTheDefault)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* label = new QWidget(panel);
    EXPECT_EQ(EnvironmentValues::fontScale(label), 1.0);
    EXPECT_EQ(EnvironmentValues::dashboardStyle(label), DashboardStyle::regular);
    EXPECT_EQ(EnvironmentValues::imageDropZone(label), nullptr);

    // The scale is set two levels above the label and the style one level above it, so both
    // lookups have to climb the parent chain. The window itself keeps the regular style because
    // its child's value is not visible from above.
    EnvironmentValues::setFontScale(&window, 1.5);
    EnvironmentValues::setDashboardStyle(panel, DashboardStyle::compact);
    EXPECT_EQ(EnvironmentValues::fontScale(label), 1.5);
    EXPECT_EQ(EnvironmentValues::dashboardStyle(label), DashboardStyle::compact);
    EXPECT_EQ(EnvironmentValues::dashboardStyle(&window), DashboardStyle::regular) << "values flow down, not up";

    auto* zone = new ImageDropZone(panel);
    EnvironmentValues::setImageDropZone(panel, zone);
    EXPECT_EQ(EnvironmentValues::imageDropZone(label), zone);
    // The panel still has this zone set as its value when the zone is destroyed, so the lookup has
    // to notice the destruction and answer null instead of a dangling pointer. Deleting it also
    // takes it out of the panel's children, so the window's destructor does not delete it a second
    // time.
    delete zone;
    EXPECT_EQ(EnvironmentValues::imageDropZone(label), nullptr) << "a zone that went away is no zone";
}

TEST(EnvironmentValuesTest, OutsideAnyDocumentWindowEveryViewReadsTheOnePlaceholderDocument)
{
    // Two unrelated windows share no ancestor, so an equal result can only come from a placeholder
    // common to the whole process.
    QWidget a, b;
    const auto first = EnvironmentValues::tarquelleDoc(&a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EnvironmentValues::tarquelleDoc(&b), first);
    // A null widget has no parents to climb and gets the same placeholder, so callers need no null
    // check of the document.
    EXPECT_EQ(EnvironmentValues::tarquelleDoc(nullptr), first);
    EXPECT_TRUE(first->script()->cards().empty());

    const auto own = TarquelleDoc::fromText(QStringLiteral("One"));
    // A document set on the window replaces the placeholder for everything below it, which the
    // child shows by reading it through its parent.
    EnvironmentValues::setTarquelleDoc(&a, own);
    auto* child = new QWidget(&a);
    EXPECT_EQ(EnvironmentValues::tarquelleDoc(child), own);
}

TEST(ResizableFontTest, TextStylesScaleWithTheFontScale)
{
    // Expected sizes derive from the desktop's general font, since its point size differs between
    // machines.
    const double body = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    // Qt reports -1 as the point size of a font sized in pixels, and the products below would then
    // mean nothing.
    ASSERT_GT(body, 0);
    using S = ResizableFont::Style;
    using D = ResizableFont::Design;
    EXPECT_DOUBLE_EQ(ResizableFont::font(S::body, D::standard, 1.0).pointSizeF(), body);
    EXPECT_DOUBLE_EQ(ResizableFont::font(S::body, D::standard, 1.5).pointSizeF(), body * 1.5);
    // Every style keeps its size relative to body text at any scale.
    for (S style : {S::largeTitle, S::title, S::headline, S::callout, S::subheadline, S::footnote, S::caption}) {
        const double one = ResizableFont::font(style, D::standard, 1.0).pointSizeF();
        // Doubling the scale has to double the size: a style of 13 points at 1.0 must give 26 at
        // 2.0. The tolerance absorbs floating-point rounding from multiplying in a different
        // order.
        EXPECT_NEAR(ResizableFont::font(style, D::standard, 2.0).pointSizeF(), one * 2.0, 1e-9);
    }
    EXPECT_GT(ResizableFont::font(S::largeTitle, D::standard, 1.0).pointSizeF(), body);
    EXPECT_FALSE(ResizableFont::font(S::headline, D::standard, 1.0).bold()) << "sizes only, the weight stays regular";
    // Monospaced text is fixed pitch even where the desktop's fixed font is not (as in the
    // tests' font configuration), at the size of that font.
    const QFont monospaced = ResizableFont::font(S::body, D::monospaced, 1.0);
    // QFontInfo describes the font the system actually matched, while QFont only repeats what was
    // asked for, so only the former can prove the pitch.
    EXPECT_TRUE(QFontInfo(monospaced).fixedPitch()) << QFontInfo(monospaced).family().toStdString();
    EXPECT_DOUBLE_EQ(monospaced.pointSizeF(), QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSizeF());
}

// Encodes a small red picture as PNG in memory. Its sides differ, 4 by 3, so a size check also
// catches swapped width and height.
QByteArray png()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(FileWrapperImageTest, FindsOnlyAnImageFileOfExactlyThatName)
{
    auto media = FileWrapper::directory();
    media->setChild(QStringLiteral("Logo.png"), FileWrapper::regularFile(png()));
    // The name ends like a picture's but the bytes do not decode, so the extension alone must not
    // be enough.
    media->setChild(QStringLiteral("notes.png"), FileWrapper::regularFile("not a picture"));
    media->setChild(QStringLiteral("Folder.png"), FileWrapper::directory());

    const auto found = FileWrapperImage::image(media, QStringLiteral("Logo.png"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), QSize(4, 3));
    // Each name fails for its own reason: the first two differ from the child only in case, then
    // come undecodable bytes, a directory, a name no child has and an empty name.
    for (const char* name : {"logo.png", "LOGO.PNG", "notes.png", "Folder.png", "Missing.png", ""})
        EXPECT_FALSE(FileWrapperImage::image(media, QLatin1String(name)).has_value()) << name;
    // The lookup needs a directory to search. A null wrapper has no children, and neither has a
    // regular file, even one whose own bytes are a valid picture.
    EXPECT_FALSE(FileWrapperImage::image(nullptr, QStringLiteral("Logo.png")).has_value());
    EXPECT_FALSE(FileWrapperImage::image(FileWrapper::regularFile(png()), QStringLiteral("Logo.png")).has_value());
}

TEST(FileWrapperImageTest, AFileLargerThanAnyPictureIsNotRead)
{
    // A picture followed by more bytes than a picture has: decoders stop at its end, so
    // only the size tells that a movie (say) was named where a picture is asked for.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png());
    // One byte over the limit is the smallest size that has to be refused. The file still begins
    // with a complete picture, so a lookup that only tried to decode it would succeed.
    ASSERT_TRUE(file.resize(FileWrapper::largestPicture + 1));   // sparse: no disk used
    file.close();
    auto media = FileWrapper::directory();
    media->setChild(QStringLiteral("clip.png"), FileWrapper::read(path));
    EXPECT_FALSE(FileWrapperImage::image(media, QStringLiteral("clip.png")).has_value());

    // Cutting the file back to the length of the encoded picture leaves the same name and the same
    // image. That it now loads shows that size alone caused the refusal. The file is read again
    // because the size at the time of reading is what counts here.
    ASSERT_TRUE(QFile::resize(path, png().size()));
    media->setChild(QStringLiteral("clip.png"), FileWrapper::read(path));
    EXPECT_TRUE(FileWrapperImage::image(media, QStringLiteral("clip.png")).has_value());
}

// A source is known only by its display name, so matching depends on how each kind spells its name
// and on the order in which the kinds are tried.
TEST(CaptureSourceIconTest, DisplaysThenWindowsThenApplications)
{
    using Match = CaptureSourceIcon::Match;
    const std::vector<QSize> displays = {{1920, 1080}, {2560, 1440}};
    // A window's name is its owner's name, a colon, a space and its title. A missing part leaves
    // its place empty, so window 2 is called "Terminal: " and window 3 ": Orphan".
    const std::vector<ShareableWindow> windows = {
        {1, QStringLiteral("Slides — Deck"), ShareableWindow::Application{QStringLiteral("Keynote"), QStringLiteral("org.example.keynote")}},
        {2, QString(), ShareableWindow::Application{QStringLiteral("Terminal"), QStringLiteral("org.example.terminal")}},
        {3, QStringLiteral("Orphan"), std::nullopt},
        // A window titled so that its name is also an application's name.
        {4, QStringLiteral("Notes"), ShareableWindow::Application{QStringLiteral("Preview"), QStringLiteral("org.example.preview")}},
    };
    // The second entry has the same name as window 4 but another bundle identifier, so the result
    // reveals which list was searched first.
    const std::vector<ShareableWindow::Application> applications = {
        {QStringLiteral("Browser"), QStringLiteral("org.example.browser")},
        {QStringLiteral("Preview: Notes"), QStringLiteral("org.example.other")},
    };
    struct Case {
        const char* name;
        Match expected;
    };
    // A matched window counts as an application and carries its owner's identifier, or none
    // without an owner. "1920x1080" lacks the spaces of a display's name. "Keynote" owns a window
    // but is not in the application list, and its name alone is not the window's full name.
    const Case cases[] = {
        {"1920 x 1080", {Match::Kind::display, std::nullopt}},
        {"2560 x 1440", {Match::Kind::display, std::nullopt}},
        {"Keynote: Slides — Deck", {Match::Kind::application, QStringLiteral("org.example.keynote")}},
        {"Terminal: ", {Match::Kind::application, QStringLiteral("org.example.terminal")}},   // no title
        {": Orphan", {Match::Kind::application, std::nullopt}},                               // no owner
        {"Browser", {Match::Kind::application, QStringLiteral("org.example.browser")}},
        {"Preview: Notes", {Match::Kind::application, QStringLiteral("org.example.preview")}},   // the window's
        {"1920x1080", {}},
        {"Keynote", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureSourceIcon::match(QString::fromUtf8(c.name), displays, windows, applications), c.expected)
            << c.name;

    // The views are made without a parent, so the test owns them. An empty match still yields a
    // widget, one that takes up no room, so a caller need not handle null.
    std::unique_ptr<QWidget> none(CaptureSourceIcon::iconView(Match{}));
    EXPECT_EQ(none->size(), QSize(0, 0));
    // The third case is the Keynote window, whose match carries an identifier for the icon to be
    // looked up by.
    std::unique_ptr<QWidget> app(CaptureSourceIcon::iconView(cases[2].expected));
    ASSERT_NE(qobject_cast<AppIcon*>(app.get()), nullptr);
    EXPECT_EQ(qobject_cast<AppIcon*>(app.get())->bundleIdentifier(), QStringLiteral("org.example.keynote"));
}

TEST(AppIconTest, TheIconComesFromTheApplicationsDesktopEntry)
{
    QTemporaryDir data;
    // The variable belongs to the whole process, so the old value is put back at the end. Between
    // the change and the restore only EXPECT checks run, which do not leave the test early on
    // failure.
    const QByteArray previous = qgetenv("XDG_DATA_DIRS");
    QDir(data.path()).mkpath(QStringLiteral("applications"));
    QFile entry(QDir(data.path()).filePath(QStringLiteral("applications/org.example.editor.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Two groups have an Icon line, and only the one in the main group is the application's. A
    // reader that ignored groups and kept the last value would answer document-new.
    entry.write("[Desktop Entry]\nType=Application\nName=Editor\nIcon=accessories-text-editor\n"
                "[Desktop Action New]\nIcon=document-new\n");
    entry.close();
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());
    EXPECT_EQ(AppIcon::iconName(QStringLiteral("org.example.editor")), QStringLiteral("accessories-text-editor"));
    // Joined to the applications folder, the second id would lead back to the entry that exists.
    // It must still give nothing, because an id is a name and not a path.
    for (const char* id : {"org.example.missing", "../applications/org.example.editor", ""})
        EXPECT_FALSE(AppIcon::iconName(QLatin1String(id)).has_value()) << id;
    qputenv("XDG_DATA_DIRS", previous);
}

TEST(CardSharedContentTitleTest, TheSharedSourceThenAMovieThenNothing)
{
    // This card has both a shared source and a movie, so the title shows which one wins.
    Card shares(QStringLiteral("Demo"));
    shares.sharedSourceName = QStringLiteral("Display 1920 x 1080");
    auto slide = std::make_shared<Slide>();
    slide->mediaItem = std::make_shared<MediaItem>(QStringLiteral("clip.mov"), QStringLiteral("public.mpeg-4"), std::nullopt,
                                                   nullptr, false, std::nullopt, false, MediaTime(),
                                                   MediaItem::FollowAction::pause, 1.0f, 1.0f, 1.0f);
    shares.slide = slide;
    EXPECT_EQ(CardSharedContentTitle::sharedContentTitle(shares), QStringLiteral("Display 1920 x 1080"));

    // The same slide without a shared source: the title falls back to a general word and does not
    // use the file's name.
    Card movie(QStringLiteral("Clip"));
    movie.slide = slide;
    EXPECT_EQ(CardSharedContentTitle::sharedContentTitle(movie), QStringLiteral("Video"));

    Card plain(QStringLiteral("Talk"));
    // Nothing to share takes two forms, a card without a slide and a card whose slide has no media
    // item, and both must give no title rather than an empty one.
    EXPECT_FALSE(CardSharedContentTitle::sharedContentTitle(plain).has_value());
    plain.slide = std::make_shared<Slide>();
    EXPECT_FALSE(CardSharedContentTitle::sharedContentTitle(plain).has_value());
}

} // namespace
} // namespace vantle::test
