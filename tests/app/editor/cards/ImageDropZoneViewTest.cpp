// The inspector's image drop zone with real picture files, the document's "Media"
// folder and its undo manager: drops (only the first file, none at all, a file that is
// no picture), the file panel, each slot's write, Remove with undo and redo, the file
// a drag out offers and the order "Show in Finder" reveals files in.
#include "app/editor/cards/ImageDropZoneContext.h"
#include "app/editor/cards/ImageDropZoneView.h"
#include "app/editor/window/OpenPanel.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/shell/ImageDropZone.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/EnvironmentValues.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"
#include "tests/app/editor/window/DocumentSnapshot.h"
#include "tests/app/editor/window/EditorPanelsFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

class ImageDropZoneViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        OpenPanel::setChooser({});
        ImageDropZoneView::setRevealer({});
    }

    // A small picture file of that name, `colour` all over.
    QUrl picture(const QString& name, QColor colour = Qt::red) const
    {
        QImage image(32, 18, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }
    QUrl textFile(const QString& name) const
    {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just words");
        return QUrl::fromLocalFile(file.fileName());
    }
    // A zone of `type` for the first card (or, for branding, the document alone), shown.
    ImageDropZoneView* open(const SlideImageType& type)
    {
        const bool branding = type.kind() == SlideImageType::Kind::branding;
        context = std::make_unique<ImageDropZoneContext>(branding ? nullptr : card(), branding ? nullptr : slide(),
                                                         document.doc->configuration());
        zone = std::make_unique<ImageDropZoneView>(document.doc, context.get(), type, state.get(), &undo());
        zone->resize(240, 135);
        zone->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(zone.get()));
        return zone.get();
    }
    // A real drag of `urls` entering the zone and dropped on it: whether the drop was taken.
    bool dropOnZone(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = zone->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone.get(), &enter);
        EXPECT_TRUE(zone->isDragOver());
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropped(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone.get(), &dropped);
        EXPECT_FALSE(zone->isDragOver());
        return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
    }
    // A fresh document and window.
    void renew()
    {
        zone.reset();
        context.reset();
        document = PanelDocument{1};
        state = std::make_unique<DocumentWindowState>(document.doc, std::nullopt);
    }
    std::shared_ptr<Card> card() const { return document.card(0); }
    std::shared_ptr<Slide> slide() const { return document.card(0)->slide.get(); }
    UndoManager& undo() const { return document.undo(); }
    DocumentSnapshot snapshot() const { return DocumentSnapshot::of(*document.doc); }
    bool inMedia(const QString& name) const { return document.doc->container()->child(name) != nullptr; }

    QTemporaryDir files;
    PanelDocument document{1};
    std::unique_ptr<DocumentWindowState> state = std::make_unique<DocumentWindowState>(document.doc, std::nullopt);
    std::unique_ptr<ImageDropZoneContext> context;
    std::unique_ptr<ImageDropZoneView> zone;
};

TEST_F(ImageDropZoneViewTest, ADroppedPictureFillsItsSlotAndUndoAndRedoRoundTrip)
{
    struct Case {
        const char* name;
        SlideImageType type;
        std::function<std::optional<QString>(const Slide&, const TarquelleDocConfiguration&)> slot;
    };
    const Case cases[] = {
        {"background", SlideImageType::background(),
         [](const Slide& slide, const TarquelleDocConfiguration&) { return slide.backgroundImageFilename.get(); }},
        {"content", SlideImageType::content(),
         [](const Slide& slide, const TarquelleDocConfiguration&) { return slide.imageFilename.get(); }},
        {"branding", SlideImageType::branding(),
         [](const Slide&, const TarquelleDocConfiguration& config) { return config.brandingImage.get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renew();
        open(c.type);
        EXPECT_FALSE(zone->image());
        const auto slot = [&] { return c.slot(*slide(), *document.doc->configuration()); };

        // Of several files only the first is taken.
        ASSERT_TRUE(dropOnZone({picture("first.png"), picture("second.png", Qt::blue)}));
        EXPECT_EQ(slot(), QStringLiteral("first.png"));
        EXPECT_TRUE(inMedia(QStringLiteral("first.png")));
        EXPECT_FALSE(inMedia(QStringLiteral("second.png")));
        EXPECT_TRUE(zone->problem().isEmpty());
        ASSERT_TRUE(zone->image());
        EXPECT_EQ(zone->image()->pixelColor(3, 3), QColor(Qt::red));
        const DocumentSnapshot filled = snapshot();

        undo().undo();
        EXPECT_EQ(slot(), std::nullopt);
        EXPECT_FALSE(zone->image());
        undo().redo();
        EXPECT_EQ(snapshot(), filled);
        EXPECT_TRUE(zone->image());
    }
}

TEST_F(ImageDropZoneViewTest, DropsThatBringNoPictureChangeNothing)
{
    open(SlideImageType::background());
    const DocumentSnapshot before = snapshot();
    const int steps = undo().undoCount();

    // No file at all: taken, and nothing happens.
    EXPECT_TRUE(dropOnZone({}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(zone->problem().isEmpty());

    // A file that is no picture is not copied into the package and says why.
    EXPECT_TRUE(dropOnZone({textFile("notes.txt")}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(inMedia(QStringLiteral("notes.txt")));
    EXPECT_TRUE(zone->problem().contains(QStringLiteral("\u201cnotes.txt\u201d is not a picture")));

    // A file named as a picture that holds none: the import's reason shows.
    QFile fake(files.filePath(QStringLiteral("fake.png")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a png");
    fake.close();
    EXPECT_TRUE(dropOnZone({QUrl::fromLocalFile(fake.fileName())}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(zone->problem().isEmpty());
    EXPECT_EQ(undo().undoCount(), steps);

    // A good picture afterwards clears the message.
    EXPECT_TRUE(dropOnZone({picture("good.png")}));
    EXPECT_TRUE(zone->problem().isEmpty());
    EXPECT_EQ(slide()->backgroundImageFilename.get(), QStringLiteral("good.png"));
}

TEST_F(ImageDropZoneViewTest, TheEmptyZoneOpensTheFilePanelForPicturesWithASpinnerMeanwhile)
{
    open(SlideImageType::background());
    QStringList offered;
    OpenPanel::Answer pending;
    OpenPanel::setChooser([&](QWidget*, const QStringList& extensions, bool directories, OpenPanel::Answer reply) {
        offered = extensions;
        EXPECT_FALSE(directories);
        pending = std::move(reply);
    });
    QTest::mouseClick(zone.get(), Qt::LeftButton);
    EXPECT_EQ(offered, (QStringList{"png", "jpg", "jpeg", "tiff", "webp", "heic"}));
    EXPECT_TRUE(zone->isBrowsingFiles());

    // Cancelled: the symbol is back and nothing changed.
    const DocumentSnapshot before = snapshot();
    pending(std::nullopt);
    EXPECT_FALSE(zone->isBrowsingFiles());
    EXPECT_EQ(snapshot(), before);

    QTest::mouseClick(zone.get(), Qt::LeftButton);
    pending(picture("chosen.png"));
    EXPECT_FALSE(zone->isBrowsingFiles());
    EXPECT_EQ(slide()->backgroundImageFilename.get(), QStringLiteral("chosen.png"));
}

TEST_F(ImageDropZoneViewTest, RemoveClearsTheSlotWithUndoAndRedo)
{
    struct Case {
        const char* name;
        SlideImageType type;
        bool clearsImage;   // the content and background names go; a fragment's line stays
    };
    const Case cases[] = {
        {"background", SlideImageType::background(), true},
        {"content", SlideImageType::content(), true},
        {"fragment", SlideImageType::fragment(QStringLiteral("line.png")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.doc->container()->setChild(QStringLiteral("line.png"), FileWrapper::regularFile(QByteArray("x")));
        slide()->backgroundImageFilename = QStringLiteral("line.png");
        slide()->imageFilename = QStringLiteral("line.png");
        slide()->absoluteMediaURL = QUrl::fromLocalFile(QStringLiteral("/elsewhere/movie.mov"));
        open(c.type);
        const DocumentSnapshot before = snapshot();

        zone->remove();
        EXPECT_EQ(slide()->absoluteMediaURL.get(), std::nullopt);
        const auto& field = c.type.kind() == SlideImageType::Kind::content ? slide()->imageFilename
                                                                            : slide()->backgroundImageFilename;
        EXPECT_EQ(field.get().has_value(), !c.clearsImage);
        EXPECT_TRUE(inMedia(QStringLiteral("line.png")));   // no file is deleted
        const DocumentSnapshot removed = snapshot();

        undo().undo();
        EXPECT_EQ(snapshot(), before);
        undo().redo();
        EXPECT_EQ(snapshot(), removed);
        undo().undo();
    }
}

TEST_F(ImageDropZoneViewTest, RemoveOnTheBrandingZoneClearsTheDocumentsPicture)
{
    document.doc->container()->setChild(QStringLiteral("logo.png"), FileWrapper::regularFile(QByteArray("x")));
    document.doc->configuration()->brandingImage = QStringLiteral("logo.png");
    open(SlideImageType::branding());
    zone->remove();
    EXPECT_EQ(document.doc->configuration()->brandingImage.get(), std::nullopt);
    undo().undo();
    EXPECT_EQ(document.doc->configuration()->brandingImage.get(), QStringLiteral("logo.png"));
}

TEST_F(ImageDropZoneViewTest, DragOutAndShowInFinderUseTheSlotsFile)
{
    QList<QUrl> revealed;
    ImageDropZoneView::setRevealer([&](const QUrl& url) { revealed << url; });
    open(SlideImageType::background());
    ASSERT_TRUE(dropOnZone({picture("shown.png")}));

    // An unsaved document's picture is offered as a readable copy of the package's file.
    const auto url = zone->imageURL();
    ASSERT_TRUE(url);
    QFile copy(url->toLocalFile());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), document.doc->container()->child(QStringLiteral("shown.png"))->contents());
    zone->showInFinder();
    EXPECT_EQ(revealed, QList<QUrl>{*url});

    // Media outside the package: it comes first, then the slot's own file; for a slide
    // that is not full screen, dragging out offers that media.
    const QUrl outside = QUrl::fromLocalFile(files.filePath(QStringLiteral("outside.mov")));
    slide()->absoluteMediaURL = outside;
    revealed.clear();
    zone->showInFinder();
    EXPECT_EQ(revealed, (QList<QUrl>{outside, outside}));
    slide()->layout = SlideLayout::fullScreenEphemeral;
    revealed.clear();
    zone->showInFinder();
    EXPECT_EQ(revealed, (QList<QUrl>{outside, *url}));
}

TEST_F(ImageDropZoneViewTest, ViewsInsideTheZoneReportDroppedPicturesToIt)
{
    open(SlideImageType::content());
    auto* inner = new QWidget(zone.get());
    ImageDropZone* reported = EnvironmentValues::imageDropZone(inner);
    ASSERT_EQ(reported, zone->environmentZone());
    emit reported->imageDropped(picture("inner.png").toLocalFile());
    EXPECT_EQ(slide()->imageFilename.get(), QStringLiteral("inner.png"));
}

} // namespace
