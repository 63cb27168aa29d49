/*
 * Tests the small card picture in two ways: by asking the static helpers for the number, alignment
 * and thumbnail name, and by painting into an image and measuring pixels. Painting needs only a
 * document and a card, so those tests create no widget. The last two tests do create one, to check
 * that slide changes are announced by the card and that the picture keeps its shape when resized.
 */
#include "app/editor/window/SidebarCardPreview.h"

#include "tests/app/editor/window/EditorPanelsFixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantle;
using namespace vantle::test;

namespace {

QImage drawn(const TarquelleDoc& doc, const Card& card, QSize size = {384, 216})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it first makes unpainted areas count as zero
    // in the brightness sums.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SidebarCardPreview::paint(painter, QRectF(QPointF(), QSizeF(size)), doc, card);
    return image;
}

// The summed brightness of a band of columns in the lower half (below the number).
double brightness(const QImage& image, int fromX, int toX)
{
    double sum = 0;
    // The end column is not included, so 0 to 80 covers exactly 80 columns.
    for (int x = fromX; x < toX; ++x)
        for (int y = image.height() / 2; y < image.height(); ++y) sum += qGray(image.pixel(x, y));
    return sum;
}

} // namespace

TEST(SidebarCardPreview, NumberIsThePositionInTheScript)
{
    PanelDocument document(3);
    const auto stranger = std::make_shared<Card>(QStringLiteral("Elsewhere"));
    EXPECT_EQ(SidebarCardPreview::cardNumber(*document.doc, *document.card(0)), 1);
    EXPECT_EQ(SidebarCardPreview::cardNumber(*document.doc, *document.card(2)), 3);
    // A card outside the script also gets 1, the same as the first card, so this number does not
    // prove that a card belongs to the document.
    EXPECT_EQ(SidebarCardPreview::cardNumber(*document.doc, *stranger), 1);
}

TEST(SidebarCardPreview, SilhouetteStandsWhereTheLayoutPutsThePerson)
{
    PanelDocument document(1);
    const auto card = document.card(0);
    card->setText(QString());   // no slide text over the silhouette
    struct Case {
        std::optional<SlideLayout> layout;   // none: no slide
        Qt::Alignment alignment;
    };
    // The side layouts are mirrored: a left layout puts the person on the right and a right layout
    // on the left. Everything else, including no slide, centres the person.
    const Case cases[] = {
        {SlideLayout::left, Qt::AlignRight},          {SlideLayout::right, Qt::AlignLeft},
        {SlideLayout::lowerThird, Qt::AlignHCenter},  {SlideLayout::center, Qt::AlignHCenter},
        {SlideLayout::upperThird, Qt::AlignHCenter},  {SlideLayout::fullScreenEphemeral, Qt::AlignHCenter},
        {std::nullopt, Qt::AlignHCenter},
    };
    for (const Case& c : cases) {
        if (c.layout) {
            card->slide = std::make_shared<Slide>(std::nullopt, std::nullopt, *c.layout);
        } else {
            card->slide = nullptr;
        }
        EXPECT_EQ(SidebarCardPreview::silhouetteAlignment(*card), c.alignment);
        const QImage image = drawn(*document.doc, *card);
        const double left = brightness(image, 0, 80);
        const double right = brightness(image, image.width() - 80, image.width());
        if (c.alignment == Qt::AlignRight) {
            // The added 1 makes a blank picture fail, since 0 is not greater than 0 * 2 + 1.
            EXPECT_GT(right, left * 2 + 1);
        } else if (c.alignment == Qt::AlignLeft) {
            EXPECT_GT(left, right * 2 + 1);
        } else {
            // Columns 152 to 231 are the 80 around the middle of a 384 wide image; they must
            // outshine both edge bands together.
            EXPECT_GT(brightness(image, 152, 232), left + right);
        }
    }
}

TEST(SidebarCardPreview, ThumbnailPrefersTheBackgroundImage)
{
    auto card = std::make_shared<Card>(QStringLiteral("Media"), std::make_shared<Slide>());
    EXPECT_EQ(SidebarCardPreview::thumbnailFilename(*card), std::nullopt);
    auto slide = card->slide.get();
    ASSERT_NE(slide, nullptr);
    slide->mediaItem = std::make_shared<MediaItem>(QStringLiteral("clip.mov"), QStringLiteral("com.apple.quicktime-movie"),
                                                   std::nullopt, nullptr, false, std::nullopt, false, MediaTime::zero(),
                                                   MediaItem::FollowAction::pause, 0.7f, 1.0f, 1.0f);
    EXPECT_EQ(SidebarCardPreview::thumbnailFilename(*card), QStringLiteral("clip.mov"));
    // The movie is still set, so this checks precedence and not just a fallback.
    slide->backgroundImageFilename = QStringLiteral("backdrop.png");
    EXPECT_EQ(SidebarCardPreview::thumbnailFilename(*card), QStringLiteral("backdrop.png"));
    card->slide = nullptr;
    EXPECT_EQ(SidebarCardPreview::thumbnailFilename(*card), std::nullopt);
}

TEST(SidebarCardPreview, BackgroundThumbnailIsDrawnFromTheDocumentMedia)
{
    PanelDocument document(1);
    const auto card = document.card(0);
    card->setText(QString());
    QImage backdrop(320, 180, QImage::Format_RGB32);
    backdrop.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    backdrop.save(&buffer, "PNG");
    // The preview finds the image by looking up the slide's file name among the document's files,
    // so the encoded PNG is stored there under the same name.
    document.doc->container()->setChild("blue.png", FileWrapper::regularFile(png));
    card->slide.get()->backgroundImageFilename = QStringLiteral("blue.png");
    const QImage image = drawn(*document.doc, *card);
    // Sampled at (364, 108), near the right edge. The limits are loose, so some shading over the
    // pure blue still passes.
    const QColor centre = image.pixelColor(image.width() - 20, image.height() / 2);
    EXPECT_GT(centre.blue(), 200);
    EXPECT_LT(centre.red(), 60);
}

TEST(SidebarCardPreview, ChangesOfTheCurrentSlideReachTheCard)
{
    PanelDocument document(1);
    const auto card = document.card(0);
    SidebarCardPreview preview(document.doc, card);
    // The spy listens to the card, while the writes below go to the slide, so each count shows a
    // slide change passed on.
    QSignalSpy cardChanges(card.get(), &ObservableObject::willChange);
    const auto first = card->slide.get();
    first->layout = SlideLayout::right;
    EXPECT_EQ(cardChanges.count(), 1);

    // After the slide is replaced only the new slide is followed.
    const auto second = std::make_shared<Slide>();
    card->slide = second;
    // Drops whatever the replacement itself announced, so the next count belongs to the old slide
    // alone.
    cardChanges.clear();
    first->layout = SlideLayout::left;
    EXPECT_EQ(cardChanges.count(), 0);
    second->layout = SlideLayout::center;
    EXPECT_EQ(cardChanges.count(), 1);
}

TEST(SidebarCardPreview, StaysSixteenByNineInAnySpace)
{
    PanelDocument document(1);
    SidebarCardPreview preview(document.doc, document.card(0));
    preview.resize(192, 300);
    // Here the width is the limit: 192 * 9 / 16 = 108, and the spare 192 of height is split into
    // 96 above and below.
    EXPECT_EQ(preview.previewRect(), QRectF(0, (300 - 108) / 2.0, 192, 108));
    preview.resize(400, 108);
    // Now the height is the limit: 108 * 16 / 9 = 192, which leaves 104 on either side.
    EXPECT_EQ(preview.previewRect(), QRectF((400 - 192) / 2.0, 0, 192, 108));
    EXPECT_EQ(preview.heightForWidth(192), 108);
}
