// The background image and mode pickers: which media files are offered, that a bound name
// that is no row stays untouched, and the two content modes.
#include "app/editor/inspector/ContentModePicker.h"
#include "app/editor/inspector/DocumentImagePicker.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"

#include <QComboBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Builds the document in memory with one child per name in its container. The contents are the
// plain text "bytes", not image data, so a file can be offered on the strength of its name alone.
std::shared_ptr<TarquelleDoc> documentWithMedia(const QStringList& names)
{
    auto doc = std::make_shared<TarquelleDoc>(std::make_shared<Script>(), TarquelleDoc::defaultConfiguration());
    for (const QString& name : names) doc->container()->setChild(name, FileWrapper::regularFile("bytes"));
    return doc;
}

QStringList rows(const QComboBox& combo)
{
    QStringList texts;
    for (int row = 0; row < combo.count(); ++row) texts << combo.itemText(row);
    return texts;
}

TEST(DocumentImagePicker, OffersThePictureFilesOfTheMediaFolderByExtensionInAnyCase)
{
    // Upper-case extensions count as well as lower-case ones, while movies, text files and names
    // without an extension are left out. The empty row covers a container with no files added.
    const struct {
        QStringList files;
        QStringList offered;
    } cases[] = {
        {{"a.png", "b.HEIC", "c.mp4", "d.txt"}, {"a.png", "b.HEIC"}},
        {{"Photo.JPG", "clip.mov", "noextension", "x.jpeg", "y.tiff", "z.webp"}, {"Photo.JPG", "x.jpeg", "y.tiff", "z.webp"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::optional<QString> bound;
        DocumentImagePicker picker(documentWithMedia(c.files), Binding<std::optional<QString>>::to(&bound));
        QStringList offered = rows(*picker.comboBox());
        // Both lists are sorted before comparing, so the test fixes which files are offered but
        // not their order.
        offered.sort();
        QStringList expected = c.offered;
        expected.sort();
        EXPECT_EQ(offered, expected) << c.files.join(',').toStdString();
    }
}

TEST(DocumentImagePicker, ABoundNameThatIsNoRowShowsNothingAndIsKeptUntilTheUserPicks)
{
    std::optional<QString> bound = QStringLiteral("removed.png");
    int writes = 0;
    // This binding counts its writes, so a write of the same value would be noticed too.
    Binding<std::optional<QString>> binding([&] { return bound; }, [&](std::optional<QString> value) {
        ++writes;
        bound = std::move(value);
    });
    DocumentImagePicker picker(documentWithMedia({"a.png", "b.png"}), binding);
    EXPECT_EQ(picker.comboBox()->currentIndex(), -1);
    // Neither building the picker nor refreshing it may write the empty selection back, or the
    // stored name would be lost.
    picker.refresh();
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(bound, QStringLiteral("removed.png"));

    const int row = picker.comboBox()->findText(QStringLiteral("b.png"));
    // findText() gives -1 for a missing row, which must not be passed on as a choice.
    ASSERT_GE(row, 0);
    // Qt sends activated for a user's choice and not for setCurrentIndex(). Emitting it by hand
    // does not move the combo box, so the picker itself has to bring the shown row in line with
    // the new value.
    emit picker.comboBox()->activated(row);
    EXPECT_EQ(bound, QStringLiteral("b.png"));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(picker.comboBox()->currentText(), QStringLiteral("b.png"));
}

TEST(DocumentImagePicker, ADocumentWithoutMediaFolderOffersNoRows)
{
    std::optional<QString> bound;
    // A null document is accepted and simply yields no rows.
    DocumentImagePicker picker(nullptr, Binding<std::optional<QString>>::to(&bound));
    EXPECT_EQ(picker.comboBox()->count(), 0);
}

TEST(ContentModePicker, OffersFitAndFillAndWritesTheClickedMode)
{
    SlideContentMode mode = SlideContentMode::fit;
    ContentModePicker picker(Binding<SlideContentMode>::to(&mode));
    ASSERT_EQ(picker.count(), 2);
    EXPECT_EQ(picker.title(), QStringLiteral("Mode"));
    EXPECT_EQ(picker.segment(0)->text(), QStringLiteral("Fit"));
    EXPECT_EQ(picker.segment(1)->text(), QStringLiteral("Fill"));
    EXPECT_EQ(picker.selected(), 0);
    picker.segment(1)->click();
    EXPECT_EQ(mode, SlideContentMode::fill);
    EXPECT_EQ(picker.selected(), 1);
    mode = SlideContentMode::fit;   // changed elsewhere, an undo for one
    // Assigning the plain variable notifies nobody, so the picker learns of the change when
    // refresh() reads the binding again.
    picker.refresh();
    EXPECT_EQ(picker.selected(), 0);
}

} // namespace
} // namespace vantle
