/*
 * Checks the picker that sets a document's slide font and size, from the font families it loads to
 * the menu, button and size label it shows. The picker reads and writes a shared configuration
 * object, so the tests act on its buttons and menu items and then look at that object, or change
 * the object and look at the widgets. Most of them pass in a made-up font list, which keeps the
 * results independent of the machine; the last one asks for the real fonts. Families have to be
 * loaded before the menu can be used, either by the event loop after show() or directly with
 * loadNow(). The menu's marks are read after aboutToShow has been emitted.
 */
#include "app/editor/inspector/FontManager.h"
#include "app/editor/inspector/SlideFontPicker.h"
#include "app/model/TarquelleDoc.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/render/SlideFont.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

namespace vantle {
namespace {

// Families described as a font system may describe them, incomplete ones included.
class DescribedFonts : public FontManager {
public:
    QStringList availableFontFamilies() const override
    {
        return {"Solo", "Helvetica Neue", "Undescribed", "Broken", "Empty Faces"};
    }
    // Each inner list describes one face with its name first. The answers cover a single face, an
    // empty face between good ones, faces cut short or with a number for a name, faces that are
    // all empty, and no description at all.
    std::optional<QList<QVariantList>> availableMembers(const QString& family) const override
    {
        if (family == u"Solo") return QList<QVariantList>{{"Solo-Regular", "Regular", 5, 0}};
        if (family == u"Helvetica Neue")
            return QList<QVariantList>{{"HelveticaNeue", "Regular", 5, 0}, {}, {"HelveticaNeue-Bold", "Bold", 9, 2}};
        if (family == u"Broken") return QList<QVariantList>{{"Broken-Regular"}, {42, "Bold"}};
        if (family == u"Empty Faces") return QList<QVariantList>{{}, {}};
        return std::nullopt;
    }
};

// The configuration starts with a face of "Helvetica Neue", a family that has a submenu, and at
// size 100, where there is nothing to reset.
class SlideFontPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config = std::make_shared<TarquelleDocConfiguration>();
        config->fontName = QStringLiteral("HelveticaNeue");
        config->fontSize = 100;
    }

    // Looks only at the menu's own actions, so a face has to be searched for in its family's
    // submenu. Null when no text matches.
    static QAction* item(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    std::shared_ptr<TarquelleDocConfiguration> config;
    DescribedFonts fonts;
};

TEST_F(SlideFontPickerTest, FamiliesAreListedByHowManyFacesTheyHave)
{
    const auto families = SlideFontPicker::loadFontFamilies(fonts);
    // Five families are offered and three remain: "Undescribed" has no description and "Broken"
    // has no usable one. The others keep the order they were offered in.
    ASSERT_EQ(families.size(), 3);
    // A family with one face has no list of faces and is chosen directly, whereas an empty list
    // would mean a submenu with nothing in it.
    EXPECT_EQ(families[0], SlideFontPicker::FontFamily("Solo", std::nullopt));
    // Three descriptions give two names, as the empty one in the middle is skipped.
    EXPECT_EQ(families[1], SlideFontPicker::FontFamily("Helvetica Neue", QStringList{"HelveticaNeue", "HelveticaNeue-Bold"}));
    // A family whose faces are all empty descriptions has an empty submenu.
    EXPECT_EQ(families[2], SlideFontPicker::FontFamily("Empty Faces", QStringList{}));
}

TEST_F(SlideFontPickerTest, ShowsProgressUntilTheFamiliesAreLoadedOnceShown)
{
    SlideFontPicker picker(config, fonts);
    picker.show();
    // show() must return before the families are loaded. The load waits for the event loop, so the
    // single processEvents() call below is what completes it.
    EXPECT_FALSE(picker.fontFamilies());
    EXPECT_TRUE(picker.progressIndicator()->isVisible());
    QCoreApplication::processEvents();
    ASSERT_TRUE(picker.fontFamilies());
    EXPECT_FALSE(picker.progressIndicator()->isVisible());
    EXPECT_TRUE(picker.fontMenuButton()->isVisible());
    EXPECT_EQ(picker.fontMenuButton()->text(), QStringLiteral("HelveticaNeue"));
}

TEST_F(SlideFontPickerTest, ChoosingAFaceStoresItsNameAndMarksItsFamily)
{
    SlideFontPicker picker(config, fonts);
    // Loads at once, so the menu can be tested without showing the picker or running the event
    // loop.
    picker.loadNow();
    QMenu* menu = picker.fontMenu();

    QAction* solo = item(menu, "Solo");
    ASSERT_TRUE(solo);
    EXPECT_TRUE(solo->isCheckable());
    EXPECT_FALSE(solo->isChecked());
    solo->trigger();
    // For a family with one face the family's name is stored, not the face's name "Solo-Regular".
    EXPECT_EQ(config->fontName.get(), QStringLiteral("Solo"));

    emit menu->aboutToShow();
    QAction* family = item(menu, "Helvetica Neue");
    ASSERT_TRUE(family && family->menu());
    // A family with a submenu carries its mark in the action's data, not in its checked state.
    // It's off here because "Solo" was chosen just before.
    EXPECT_FALSE(family->data().toBool());
    item(family->menu(), "HelveticaNeue-Bold")->trigger();
    EXPECT_EQ(config->fontName.get(), QStringLiteral("HelveticaNeue-Bold"));
    EXPECT_EQ(picker.fontMenuButton()->text(), QStringLiteral("HelveticaNeue-Bold"));

    // The marks are brought up to date when the menu opens, so the signal is sent again and the
    // actions are looked up anew before they are read.
    emit menu->aboutToShow();
    family = item(menu, "Helvetica Neue");
    EXPECT_TRUE(family->data().toBool());
    QAction* bold = item(family->menu(), "HelveticaNeue-Bold");
    EXPECT_TRUE(bold->isChecked());
    EXPECT_FALSE(item(family->menu(), "HelveticaNeue")->isChecked());
    // Activating the item that is on keeps the name.
    bold->trigger();
    EXPECT_EQ(config->fontName.get(), QStringLiteral("HelveticaNeue-Bold"));
}

// The button says which family slides use for a font this machine lacks, and a choice of
// an installed one takes the mark away.
TEST_F(SlideFontPickerTest, AFontThatIsNotInstalledIsShownWithItsStandInAndNothingMarked)
{
    config->fontName = QStringLiteral("NoSuchFont-Black");
    SlideFontPicker picker(config, fonts);
    picker.loadNow();
    emit picker.fontMenu()->aboutToShow();
    const QString standIn = SlideFont::family(QStringLiteral("NoSuchFont-Black"));
    EXPECT_EQ(picker.fontMenuButton()->text(), QStringLiteral("NoSuchFont-Black (shown in ") + standIn + u')');
    EXPECT_TRUE(picker.fontMenuButton()->toolTip().contains(QStringLiteral("not installed")));
    for (QAction* action : picker.fontMenu()->actions()) {
        // Both kinds of mark are checked, the checked state of single-face families and the data
        // of those with a submenu.
        EXPECT_FALSE(action->isChecked());
        EXPECT_FALSE(action->data().toBool());
    }
    item(picker.fontMenu(), "Solo")->trigger();
    EXPECT_EQ(picker.fontMenuButton()->text(), QStringLiteral("Solo"));
    EXPECT_TRUE(picker.fontMenuButton()->toolTip().isEmpty());
}

TEST_F(SlideFontPickerTest, StepsScaleTheSizeAndResetGoesBackToOneHundred)
{
    SlideFontPicker picker(config, fonts);
    // The steps build on each other: 100 × 0.9 = 90, then 90 × 1.1 = 99 and not 100 again, then
    // the reset, then 100 × 1.1 = 110. The long decimals are the exact doubles these products
    // give, since the stored size is compared without tolerance while the label shows whole
    // numbers.
    const struct {
        QToolButton* button;
        double size;
        const char* shown;
        bool resetEnabled;
    } steps[] = {
        {picker.decreaseButton(), 90, "90", true},
        {picker.increaseButton(), 99.00000000000001, "99", true},
        {picker.resetButton(), 100, "100", false},
        {picker.increaseButton(), 110.00000000000001, "110", true},
    };
    EXPECT_FALSE(picker.resetButton()->isEnabled());
    for (const auto& step : steps) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        EXPECT_EQ(config->fontSize.get(), step.size);
        EXPECT_EQ(picker.sizeLabel()->text(), QString::fromUtf8(step.shown));
        EXPECT_EQ(picker.resetButton()->isEnabled(), step.resetEnabled);
    }
}

TEST_F(SlideFontPickerTest, ANewDocumentShowsItsSizeAndResets)
{
    const auto doc = TarquelleDoc::fromText(QStringLiteral("Hello"));
    SlideFontPicker picker(doc->configuration(), fonts);
    EXPECT_EQ(picker.sizeLabel()->text(), SlideFontPicker::sizeText(doc->configuration()->fontSize.get()));
    // Enabled from the start, because the size of a new document isn't the 100 that reset goes
    // back to.
    EXPECT_TRUE(picker.resetButton()->isEnabled());
    picker.resetButton()->click();
    EXPECT_EQ(doc->configuration()->fontSize.get(), 100);
}

TEST_F(SlideFontPickerTest, SizesAreShownTruncatedTowardZero)
{
    // Dropping the fraction turns -3.7 into -3, where rounding down would give -4. A size too
    // large for a whole number is held at a limit and NaN shows as 0, as converting either
    // directly to an integer is undefined in C++.
    const struct {
        double size;
        const char* shown;
    } cases[] = {{96, "96"}, {99.99, "99"}, {-3.7, "-3"}, {1e300, "9000000000000000000"},
                 {std::numeric_limits<double>::quiet_NaN(), "0"}};
    for (const auto& c : cases) EXPECT_EQ(SlideFontPicker::sizeText(c.size), QString::fromUtf8(c.shown)) << c.size;
}

TEST_F(SlideFontPickerTest, StepsStopAtSizesASlideCanLayOut)
{
    SlideFontPicker picker(config, fonts);
    // A step down from 8.5 would give 7.65 and a step up from 790 would give 869. Both stop at the
    // limit itself instead of being refused.
    config->fontSize = 8.5;
    picker.decreaseButton()->click();
    EXPECT_EQ(config->fontSize.get(), SlideFontPicker::minimumSize);
    config->fontSize = 790;
    picker.increaseButton()->click();
    EXPECT_EQ(config->fontSize.get(), SlideFontPicker::maximumSize);
}

TEST_F(SlideFontPickerTest, TheInstalledFontsIncludeDejaVuWithItsFaces)
{
    const auto families = SlideFontPicker::loadFontFamilies(FontManager::shared());
    const auto dejaVu = std::find_if(families.begin(), families.end(),
                                     [](const SlideFontPicker::FontFamily& f) { return f.first == u"DejaVu Sans"; });
    ASSERT_NE(dejaVu, families.end()) << "fonts-dejavu-core is installed by scripts/setup-deps";
    // A list must be present, since the family has several faces. Without one, the lookups below
    // would have nothing to search.
    ASSERT_TRUE(dejaVu->second);
    EXPECT_TRUE(dejaVu->second->contains(QStringLiteral("DejaVuSans")));
    EXPECT_TRUE(dejaVu->second->contains(QStringLiteral("DejaVuSans-Bold")));
}

} // namespace
} // namespace vantle
