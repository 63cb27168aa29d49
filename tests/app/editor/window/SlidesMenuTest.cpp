// The menu bar's Slides menu on the focused document window: the size steps and the font
// choice change the document's configuration, undo brings back the configuration as it
// was and redo the changed one; the current font, or the one standing in for a font that
// is not installed, is checked; the menu opens only while a document window is focused.
#include "platform/core/Json.h"
#include "tests/app/editor/window/EditorWindowFixture.h"

#include "app/editor/window/SlideFontMenu.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/render/SlideFont.h"
#include "app/shell/views/FocusedDocument.h"
#include "platform/core/UndoManager.h"

#include <algorithm>
#include <cmath>

namespace vantle {
namespace {

using test::spinEvents;

class SlidesMenuTest : public test::EditorWindowFixture {
protected:
    QAction* item(QMenu* menu, const QString& path)
    {
        QMenu* current = menu;
        const QStringList parts = path.split(u'/');
        for (int i = 0; i < parts.size(); ++i) {
            if (!current) return nullptr;
            emit current->aboutToShow();   // as opening it does: loads and refreshes
            QAction* found = nullptr;
            for (QAction* action : current->actions())
                if (action->text().remove(u'&') == parts[i] || action->data().toString() == parts[i]) found = action;
            if (!found || i == parts.size() - 1) return found;
            current = found->menu();
        }
        return nullptr;
    }

    static std::string snapshot(const TarquelleDoc& document) { return document.configuration()->toJson().dump(); }
};

TEST_F(SlidesMenuTest, SizeCommandsStepTheSizeAndUndoAndRedoRestoreTheConfiguration)
{
    auto doc = document({QStringLiteral("# One")});
    doc->configuration()->fontSize = 100;
    DocumentWindow* window = openActive(doc);
    QMenu* slides = menuTitled(window, QStringLiteral("Slides"));
    ASSERT_NE(slides, nullptr);
    ASSERT_TRUE(slides->menuAction()->isVisible());

    struct Step {
        const char* item;
        double expected;   // the size after the command, from the size before it
        bool resetEnabledAfter;
    };
    // 100 → 110 → 99 → 100: the steps are multiplicative and do not cancel.
    const Step steps[] = {{"Font Size/Increase", 110, true}, {"Font Size/Decrease", 99, true}, {"Font Size/Reset", 100, false}};
    UndoManager& undo = *doc->undoManager();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        QAction* action = item(slides, QString::fromLatin1(step.item));
        ASSERT_NE(action, nullptr);
        const std::string before = snapshot(*doc);
        action->trigger();
        spinEvents();
        EXPECT_NEAR(doc->configuration()->fontSize.get(), step.expected, 1e-9);
        const std::string after = snapshot(*doc);
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        EXPECT_EQ(snapshot(*doc), before);
        ASSERT_TRUE(undo.canRedo());
        undo.redo();
        EXPECT_EQ(snapshot(*doc), after);
        EXPECT_EQ(item(slides, QStringLiteral("Font Size/Reset"))->isEnabled(), step.resetEnabledAfter);
    }
}

TEST_F(SlidesMenuTest, ANewDocumentCanBeResetAndTheShortcutsReachTheFocusedDocument)
{
    auto doc = document({QStringLiteral("# One")});
    ASSERT_EQ(doc->configuration()->fontSize.get(), 96) << "new documents start at 96";
    DocumentWindow* window = openActive(doc);
    QMenu* slides = menuTitled(window, QStringLiteral("Slides"));
    ASSERT_NE(slides, nullptr);
    EXPECT_TRUE(item(slides, QStringLiteral("Font Size/Reset"))->isEnabled());

    QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier);
    spinEvents();
    EXPECT_NEAR(doc->configuration()->fontSize.get(), 96 * 1.1, 1e-9);
    QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    spinEvents();
    EXPECT_EQ(doc->configuration()->fontSize.get(), 100);
    EXPECT_FALSE(item(slides, QStringLiteral("Font Size/Reset"))->isEnabled());
}

TEST_F(SlidesMenuTest, ChoosingAFontStoresItsNameWithUndoAndTheChecksFollowTheConfiguration)
{
    auto doc = document({QStringLiteral("# One")});
    DocumentWindow* window = openActive(doc);
    QMenu* slides = menuTitled(window, QStringLiteral("Slides"));
    ASSERT_NE(slides, nullptr);
    const auto families = SlideFontMenu::loadFontFamilies();
    ASSERT_FALSE(families.isEmpty()) << "install fonts-dejavu-core: apt-get install fonts-dejavu-core";

    // One family of each kind that is installed: one toggle, or a submenu of members.
    std::optional<SlideFontMenu::FontFamily> single, several;
    for (const auto& family : families) {
        if (!family.members && !single) single = family;
        if (family.members && family.members->size() > 1 && !several) several = family;
    }
    ASSERT_TRUE(several) << "a family with several faces (fonts-dejavu-core has DejaVu Sans)";
    // The document starts on an installed font of another family.
    const auto other = std::find_if(families.begin(), families.end(),
                                    [&](const auto& f) { return f.name != several->name && f.members; });
    ASSERT_NE(other, families.end()) << "two families with several faces (fonts-dejavu-core has them)";
    doc->configuration()->fontName = other->members->first();

    const QString member = several->members->last();
    QAction* toggle = item(slides, QStringLiteral("Font/") + several->name + u'/' + member);
    ASSERT_NE(toggle, nullptr);
    const std::string before = snapshot(*doc);
    toggle->trigger();
    EXPECT_EQ(doc->configuration()->fontName.get(), member);
    QAction* familyEntry = item(slides, QStringLiteral("Font/") + several->name);
    item(slides, QStringLiteral("Font/") + several->name + u'/' + member);   // refresh
    EXPECT_TRUE(familyEntry->text().startsWith(QStringLiteral("✓"))) << familyEntry->text().toStdString();
    EXPECT_TRUE(item(slides, QStringLiteral("Font/") + several->name + u'/' + member)->isChecked());

    // Choosing the checked one again stores the same name and keeps it checked.
    toggle->trigger();
    EXPECT_EQ(doc->configuration()->fontName.get(), member);

    doc->undoManager()->undo();
    doc->undoManager()->undo();
    EXPECT_EQ(snapshot(*doc), before);
    item(slides, QStringLiteral("Font"));
    EXPECT_FALSE(familyEntry->text().startsWith(QStringLiteral("✓")));

    // A font this machine lacks is shown in a stand-in, which is the one marked.
    doc->configuration()->fontName = QStringLiteral("NoSuchFoundryFont-Bold");
    const QString standIn = SlideFont::family(QStringLiteral("NoSuchFoundryFont-Bold"));
    QAction* standInEntry = item(slides, QStringLiteral("Font/") + standIn);
    ASSERT_NE(standInEntry, nullptr) << standIn.toStdString();
    if (QMenu* members = standInEntry->menu()) {
        EXPECT_TRUE(standInEntry->text().startsWith(QStringLiteral("✓"))) << standInEntry->text().toStdString();
        for (QAction* m : members->actions()) EXPECT_FALSE(m->isChecked()) << "no face is the stored one";
    } else {
        EXPECT_TRUE(standInEntry->isChecked());
    }

    // A change from elsewhere moves the checkmark too.
    if (single) {
        doc->configuration()->fontName = single->name;
        item(slides, QStringLiteral("Font"));
        EXPECT_TRUE(item(slides, QStringLiteral("Font/") + single->name)->isChecked());
    }
}

// The Card and Slides menus keep their places in the menu bar, so it does not shift as
// windows take turns in front; they open only for a focused document.
TEST_F(SlidesMenuTest, CardAndSlidesStayInTheMenuBarEnabledOnlyForAFocusedDocument)
{
    DocumentWindow* window = openActive(document({QStringLiteral("# One")}));
    QList<QMenu*> menus;
    for (const QString& title : {QStringLiteral("Card"), QStringLiteral("Slides")}) {
        QMenu* menu = menuTitled(window, title);
        ASSERT_NE(menu, nullptr) << title.toStdString();
        EXPECT_TRUE(menu->menuAction()->isVisible());
        EXPECT_TRUE(menu->menuAction()->isEnabled());
        menus << menu;
    }
    window->setWindowModified(false);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    spinEvents();
    EXPECT_EQ(FocusedDocument::shared().document(), nullptr);
    for (QMenu* menu : menus) {
        SCOPED_TRACE(menu->title().toStdString());
        ASSERT_TRUE(test::spinUntil([&] { return !menu->menuAction()->isEnabled(); }));
        EXPECT_TRUE(menu->menuAction()->isVisible());
    }
}

// The members are the faces' own PostScript names, so a stored name finds its face
// again; the test's private fontconfig holds the DejaVu faces.
TEST(SlideFontMemberNames, AreTheFacesPostScriptNamesAndFindTheirFamily)
{
    const auto families = SlideFontMenu::loadFontFamilies();
    const auto sans = std::find_if(families.begin(), families.end(), [](const auto& f) { return f.name == u"DejaVu Sans"; });
    ASSERT_NE(sans, families.end()) << "apt-get install fonts-dejavu-core";
    ASSERT_TRUE(sans->members);
    for (const char* name : {"DejaVuSans", "DejaVuSans-Bold"})
        EXPECT_TRUE(sans->members->contains(QString::fromLatin1(name))) << name << " in " << sans->members->join(u',').toStdString();
    EXPECT_FALSE(sans->members->contains(QStringLiteral("DejaVuSans-Book"))) << "no name made from the style";
    for (const auto& family : families) {
        for (const QString& member : family.members.value_or(QStringList{})) {
            SCOPED_TRACE(member.toStdString());
            EXPECT_TRUE(SlideFont::isInstalled(member));
            EXPECT_EQ(SlideFont::family(member), family.name);
        }
    }
}

} // namespace
} // namespace vantle
