/*
 * Drives DesignSystemPicker against a real document configuration and undo manager. A design goes
 * into config->slideDesign before the picker is built; row changes and colour choices then travel
 * through the picker into that design and onto the undo manager, and the tests read back both the
 * model and the widgets. The entries of SlideDesign::options() are shared objects, so the tests
 * store copies of them in the configuration.
 */
#include "app/editor/inspector/DesignSystemPicker.h"
#include "app/model/SlideDesign.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "platform/core/UndoManager.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class DesignSystemPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config = std::make_shared<TarquelleDocConfiguration>();
    }

    // The fixture is built anew for each test, so no design or undo step carries over. Its members
    // also outlive the local pickers that are handed a pointer to undo.
    std::shared_ptr<TarquelleDocConfiguration> config;
    UndoManager undo;
};

TEST_F(DesignSystemPickerTest, ListsTheBuiltInDesignsAndSelectsTheStoredOneByName)
{
    // A stored name that matches no row must give -1, an empty selection, and not fall back to row
    // 0.
    const struct {
        QString stored;
        int row;
    } cases[] = {{"Rarodede", 0}, {"Individual", 1}, {"Union", 2}, {"Someone Else's", -1}};
    for (const auto& c : cases) {
        config->slideDesign = std::make_shared<SlideDesign>(c.stored, std::nullopt, SlideDesign::BackgroundStyle{});
        DesignSystemPicker picker(config, &undo);
        ASSERT_EQ(picker.designPicker()->count(), 3);
        EXPECT_EQ(picker.designPicker()->itemText(1), QStringLiteral("Individual"));
        EXPECT_EQ(picker.designPicker()->currentIndex(), c.row) << c.stored.toStdString();
    }
}

TEST_F(DesignSystemPickerTest, TheColorWellShowsOnlyForADesignWithABackgroundColor)
{
    config->slideDesign = SlideDesign::options()[0]->copy();
    DesignSystemPicker picker(config, &undo);
    EXPECT_EQ(picker.colorWell(), nullptr);

    // Changing the index from code is enough to store the design; no click or activated signal is
    // needed.
    picker.designPicker()->setCurrentIndex(2);
    EXPECT_EQ(config->slideDesign.get()->name.get(), QStringLiteral("Union"));
    ASSERT_NE(picker.colorWell(), nullptr);
    EXPECT_EQ(picker.wellColor(), QColor(Qt::black));
    EXPECT_EQ(picker.wellColor().alphaF(), 1.0f);
}

TEST_F(DesignSystemPickerTest, AColorChosenInTheDialogIsStoredAsSrgbAndUndoRestoresIt)
{
    config->slideDesign = SlideDesign::options()[2]->copy();
    DesignSystemPicker picker(config, &undo);
    picker.show();
    picker.colorWell()->click();
    // click() has to return while the dialog is still open, and the dialog must be a descendant of
    // the picker to be found here.
    auto* dialog = picker.findChild<QColorDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    dialog->setCurrentColor(QColor::fromRgbF(1, 0, 0, 0.5));
    dialog->accept();

    const auto stored = config->slideDesign.get()->backgroundColor.get();
    ASSERT_TRUE(stored);
    EXPECT_NEAR(stored->red, 1, 1e-4);
    EXPECT_NEAR(stored->green, 0, 1e-4);
    EXPECT_NEAR(stored->blue, 0, 1e-4);
    // The tolerance leaves room for rounding to 8 bits: 0.5 may come back as 128/255, about 0.502,
    // which is within 0.01.
    EXPECT_NEAR(stored->alpha, 0.5, 1e-2);

    undo.undo();
    EXPECT_EQ(config->slideDesign.get()->backgroundColor.get(), (SlideDesign::Color{0, 0, 0, 1}));
    EXPECT_EQ(picker.wellColor(), QColor(Qt::black));
}

TEST_F(DesignSystemPickerTest, ChoosingADesignIsOneUndoStepAndStoresTheDocumentsOwnCopy)
{
    config->slideDesign = SlideDesign::options()[0]->copy();
    DesignSystemPicker picker(config, &undo);
    picker.designPicker()->setCurrentIndex(1);
    const auto chosen = config->slideDesign.get();
    EXPECT_EQ(chosen->name.get(), QStringLiteral("Individual"));
    // This compares pointers: the document must hold its own object, not the shared entry.
    EXPECT_NE(chosen, SlideDesign::options()[1]);

    // If the document shared the entry, this blue would show up in the built-in design, which has
    // to stay opaque black.
    picker.chooseColor(Qt::blue);
    EXPECT_EQ(SlideDesign::options()[1]->backgroundColor.get(), (SlideDesign::Color{0, 0, 0, 1}));

    undo.undo();   // the colour
    undo.undo();   // the design
    EXPECT_EQ(config->slideDesign.get()->name.get(), QStringLiteral("Rarodede"));
    EXPECT_EQ(picker.designPicker()->currentIndex(), 0);
    EXPECT_EQ(picker.colorWell(), nullptr);
    // Two undos empty the history, so the design and the colour took one step each.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(DesignSystemPickerTest, EditsStillUndoAfterThePickerClosed)
{
    config->slideDesign = SlideDesign::options()[0]->copy();
    {
        // The inner scope destroys the picker before the first undo, so the recorded steps must
        // work on the configuration without touching the widget.
        DesignSystemPicker picker(config, &undo);
        picker.designPicker()->setCurrentIndex(2);
        picker.chooseColor(QColor::fromRgbF(0, 0, 1, 1));
    }
    undo.undo();
    EXPECT_EQ(config->slideDesign.get()->backgroundColor.get(), (SlideDesign::Color{0, 0, 0, 1}));
    undo.undo();
    EXPECT_EQ(config->slideDesign.get()->name.get(), QStringLiteral("Rarodede"));
    undo.redo();
    EXPECT_EQ(config->slideDesign.get()->name.get(), QStringLiteral("Union"));
}

TEST_F(DesignSystemPickerTest, AnUnknownDesignIsReplacedByTheChosenRow)
{
    config->slideDesign = std::make_shared<SlideDesign>(QStringLiteral("Custom"), SlideDesign::Color{0, 1, 0, 1},
                                                        SlideDesign::BackgroundStyle{});
    DesignSystemPicker picker(config, &undo);
    EXPECT_EQ(picker.designPicker()->currentIndex(), -1);
    EXPECT_NE(picker.colorWell(), nullptr);
    // The index really changes here, from -1 to 0. Had the unknown design been shown as row 0,
    // setting 0 again would emit no change and the design would stay.
    picker.designPicker()->setCurrentIndex(0);
    EXPECT_EQ(config->slideDesign.get()->name.get(), QStringLiteral("Rarodede"));
    EXPECT_EQ(picker.colorWell(), nullptr);
}

} // namespace
} // namespace vantle
