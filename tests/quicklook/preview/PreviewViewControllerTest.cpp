// The previewer's window content: a document's cards as rows (title, monospaced text,
// picture), the cards' texts kept in the hidden text view, and "Preview not working"
// for anything that does not read as a script document.
#include "quicklook/preview/PreviewViewController.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "quicklook/preview/CardBackground.h"
#include "quicklook/preview/TarquelleDocPreview.h"
#include "tests/support/HostileMembers.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vantle;

namespace {

using ContentType = TarquelleDoc::ContentType;

// GoogleTest builds a new fixture for each test, so no test sees another's files or controller.
// The controller is declared after the folder and therefore destroyed before the folder is
// removed.
class PreviewViewControllerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PreviewViewController controller;

    // The type is passed on apart from the name, so a caller that wants a single file has to say
    // so as well as choose the extension.
    QString write(const std::shared_ptr<TarquelleDoc>& doc, const QString& name, ContentType type = ContentType::package)
    {
        const QString path = dir.filePath(name);
        doc->write(path, type);
        return path;
    }
    // Shows the document; returns what it printed.
    std::string prepare(const QString& path, bool expectShown)
    {
        // GoogleTest allows one stdout capture at a time, so nothing between this line and
        // GetCapturedStdout may return early. EXPECT also fits because an ASSERT cannot be used in
        // a function that returns a value.
        testing::internal::CaptureStdout();
        EXPECT_EQ(controller.preparePreviewOfFile(path), expectShown);
        return testing::internal::GetCapturedStdout();
    }
    // Looks the row up anew on each call, so it follows a rebuilt list. Call it only after a
    // preview that succeeded, since hosting() is null after a failed one; an index past the end
    // throws.
    const TarquelleDocPreview::Row& row(size_t i) const { return controller.hosting()->rows().at(i); }
};

TEST_F(PreviewViewControllerTest, APackageASingleFileAndABareFolderAllShowOneRowPerCard)
{
    const auto doc = TarquelleDoc::fromText("A\n\nB");
    const QString single = write(doc, "ab.tarquelle", ContentType::singleFile);
    // A folder holding nothing but the script.
    QDir(dir.path()).mkpath("Bare.vantle");
    // The single file's bytes serve unchanged as the package's script, so all three paths hold the
    // same two cards.
    ASSERT_TRUE(QFile::copy(single, dir.filePath("Bare.vantle/Script.json")));
    for (const QString& path : {write(doc, "ab.vantle", ContentType::package), single, dir.filePath("Bare.vantle")}) {
        SCOPED_TRACE(path.toStdString());
        // A controller for each path, so that rows left from the previous form cannot satisfy the
        // checks.
        PreviewViewController shown;
        ASSERT_TRUE(shown.preparePreviewOfFile(path));
        EXPECT_EQ(shown.textView()->toPlainText(), QStringLiteral("A\n\nB"));
        EXPECT_TRUE(shown.textView()->isHidden());
        ASSERT_NE(shown.hosting(), nullptr);
        ASSERT_EQ(shown.hosting()->rows().size(), 2u);
        EXPECT_EQ(shown.hosting()->rows()[0].text->text(), QStringLiteral("A"));
        EXPECT_EQ(shown.hosting()->rows()[1].text->text(), QStringLiteral("B"));
        EXPECT_EQ(shown.script()->cards().size(), 2u);
    }
}

TEST_F(PreviewViewControllerTest, ARowShowsTheSlideTitleOnlyWhenThereIsOneAndTheTextMonospaced)
{
    auto doc = TarquelleDoc::fromText("No slide here\n\nUnder a title");
    // Both slides are set by hand, so the outcome does not depend on what fromText gives a card.
    doc->script()->cards()[0]->slide = nullptr;
    doc->script()->cards()[1]->slide = std::make_shared<Slide>(QStringLiteral("The Title"));
    // A preview that works prints nothing; only a failing one prints "No".
    ASSERT_EQ(prepare(write(doc, "titles.vantle"), true), "");

    EXPECT_EQ(row(0).title, nullptr);
    EXPECT_EQ(row(0).image, nullptr);
    // QFontInfo tells which font was really matched, not which was asked for, so this needs a
    // fixed-pitch font on the machine.
    EXPECT_TRUE(QFontInfo(row(0).text->font()).fixedPitch());
    ASSERT_NE(row(1).title, nullptr);
    EXPECT_EQ(row(1).title->text(), QStringLiteral("The Title"));
    EXPECT_GT(row(1).title->font().pointSizeF(), row(1).text->font().pointSizeF());
    EXPECT_EQ(row(1).image, nullptr);
    // The title stands above the text.
    controller.show();
    // The layout places the labels only once the shown window's events have run; before that the
    // two tops say nothing about their order.
    test::spinEvents();
    EXPECT_LT(row(1).title->geometry().top(), row(1).text->geometry().top());
}

TEST_F(PreviewViewControllerTest, ASlidePictureOnThisMachineShowsAtMostAHundredPointsWide)
{
    const QString picture = dir.filePath("wide.png");
    // 300 pixels is wider than the limit, so the row's picture must come out at exactly the
    // maximum width.
    QImage wide(300, 120, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    ASSERT_TRUE(wide.save(picture));
    const QString pipe = dir.filePath("pipe.png");   // no writer ever comes: opening it would wait for good
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        std::optional<QUrl> url;
        bool shown;
    } cases[] = {
        {QUrl::fromLocalFile(picture), true},
        {QUrl::fromLocalFile(dir.filePath("missing.png")), false},
        {QUrl::fromLocalFile(test::fixturePath("documents/Notes.tarquelle")), false},   // not a picture
        {QUrl(QStringLiteral("http://127.0.0.1:9/picture.png")), false},                // never fetched
        {QUrl::fromLocalFile(pipe), false},
        {std::nullopt, false},
    };
    // One paragraph makes one card, and both loops use the case's index as the card's: case 0 goes
    // with "One", case 5 with "Six". A further case needs a further paragraph.
    auto doc = TarquelleDoc::fromText("One\n\nTwo\n\nThree\n\nFour\n\nFive\n\nSix");
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each card gets a slide, even the one without a URL, so a missing picture comes from the
        // URL and not from a missing slide.
        auto slide = std::make_shared<Slide>(QStringLiteral("Slide %1").arg(i));
        slide->absoluteMediaURL = cases[i].url;
        doc->script()->cards()[i]->slide = slide;
    }
    prepare(write(doc, "pictures.vantle"), true);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // This has to be an ASSERT: the width check below dereferences the image.
        ASSERT_EQ(row(i).image != nullptr, cases[i].shown);
        if (cases[i].shown) {
            EXPECT_EQ(row(i).image->width(), TarquelleDocPreview::imageMaximumWidth);
        }
    }
}

TEST_F(PreviewViewControllerTest, APackageShowsItsCardsWhateverElseItHolds)
{
    // The document is written first because the helper is given the finished package's path.
    const QString path = write(TarquelleDoc::fromText("One\n\nTwo"), "odd.vantle");
    // A pipe where a picture would be and folders nested past any stack's depth.
    const test::HostileMembers odd(path);
    prepare(path, true);
    EXPECT_EQ(controller.hosting()->rows().size(), 2u);
    EXPECT_EQ(controller.textView()->toPlainText(), QStringLiteral("One\n\nTwo"));
}

TEST_F(PreviewViewControllerTest, ADocumentThatDoesNotReadSaysPreviewNotWorking)
{
    // Three ways not to read: a folder without a script, JSON that stops before its brackets
    // close, and a path where nothing exists.
    QDir(dir.path()).mkpath("NoScript.vantle/Media");
    QFile cut(dir.filePath("cut.tarquelle"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(R"({"cards":[{"text":"A")");
    // Closing flushes QFile's buffer, so the controller finds the cut text on disk and not an
    // empty file.
    cut.close();
    for (const QString& path : {dir.filePath("NoScript.vantle"), dir.filePath("cut.tarquelle"), dir.filePath("gone.vantle")}) {
        SCOPED_TRACE(path.toStdString());
        PreviewViewController failed;
        // The capture is repeated here because prepare() works on the fixture's controller, and
        // each path needs one that has shown nothing yet.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(failed.preparePreviewOfFile(path));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "No\n");
        EXPECT_EQ(failed.textView()->toPlainText(), QStringLiteral("Preview not working"));
        // isHidden() reports only whether the widget itself was hidden, so it works although this
        // window is never shown; isVisible() would be false either way.
        EXPECT_FALSE(failed.textView()->isHidden());
        EXPECT_EQ(failed.hosting(), nullptr);
        EXPECT_EQ(failed.script(), nullptr);
    }
}

TEST_F(PreviewViewControllerTest, TheRowsFollowAChangeOfTheCards)
{
    prepare(write(TarquelleDoc::fromText("A\n\nB"), "follow.vantle"), true);
    auto script = controller.script();
    // This is a copy, so removing "B" from it changes nothing in the script until setCards hands
    // the shorter list back.
    auto cards = script->cards();
    cards.pop_back();
    script->setCards(cards);
    // No events are run before this check, so the rows have to be updated within setCards itself.
    ASSERT_EQ(controller.hosting()->rows().size(), 1u);
    EXPECT_EQ(row(0).text->text(), QStringLiteral("A"));
}

// The lecture fixture as the previewer's window shows it, against a picture a person
// looked at; VANTLE_UPDATE_SCREENSHOTS writes the picture instead.
TEST_F(PreviewViewControllerTest, TheLectureLooksAsItDid)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    ASSERT_TRUE(controller.preparePreviewOfFile(test::fixturePath("documents/Lecture.vantle")));
    // The fixed size makes the shot comparable with the stored picture, and the events must run
    // before grabbing so that the layout has settled.
    controller.resize(PreviewViewController::contentSize);
    controller.show();
    test::spinEvents();
    const QImage shot = controller.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString reference = QStringLiteral(VANTLE_FIXTURES_DIR "/../quicklook/preview/screenshots/Lecture.png");
    // Being set is enough, even to an empty value. The test then ends after saving, without
    // comparing anything.
    if (qEnvironmentVariableIsSet("VANTLE_UPDATE_SCREENSHOTS")) {
        QDir().mkpath(QFileInfo(reference).path());
        ASSERT_TRUE(shot.save(reference));
        return;
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_ARGB32);
    // A reference that is absent or does not load gives an empty image and stops here with its
    // path. Equal sizes also keep the loop below inside both images.
    ASSERT_EQ(expected.size(), shot.size()) << reference.toStdString();
    // A pixel counts as differing however small the difference, which is why both images were
    // first brought to the same format.
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) differing += shot.pixel(x, y) == expected.pixel(x, y) ? 0 : 1;
    // Less than half a percent may differ, which leaves room for small changes in text rendering.
    // A shot of 400 x 600, for example, has 240000 pixels, so 1199 differing ones pass and 1200
    // fail.
    EXPECT_LT(differing, shot.width() * shot.height() / 200);
}

} // namespace
