// The program's parts give the editor's preview box the card's layout button: in a
// document window of the running application it opens the template grid, a choice
// applies the template to the card, and one undo of the document takes it back.
#include "tests/app/main/RunningProgram.h"

#include "app/editor/inspector/LayoutPicker.h"
#include "app/editor/inspector/LayoutPickerContent.h"
#include "app/editor/inspector/TemplateTile.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "platform/core/UndoManager.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class LayoutPickerWiringTest : public test::AudioSessionSuite {};

TEST_F(LayoutPickerWiringTest, TheDeckEditorsLayoutButtonAppliesATemplateThatOneUndoTakesBack)
{
    test::RunningProgram program;
    std::shared_ptr<TarquelleDoc> doc;
    DocumentWindow* window = program.openNewDocument(
        [&doc] {
            doc = TarquelleDoc::fromText(QStringLiteral("# Hello"));
            return doc;
        },
        true);
    ASSERT_NE(window, nullptr);

    auto* picker = window->findChild<LayoutPicker*>();
    ASSERT_NE(picker, nullptr) << "the preview box shows the layout button";
    const auto card = doc->script()->cards().front();
    const QString before = card->text();
    picker->click();
    ASSERT_TRUE(picker->isOpen());
    TemplateTile* bullets = nullptr;
    for (TemplateTile* tile : picker->content()->tiles())
        if (tile->slideTemplate().id == u"title+bullets") bullets = tile;
    ASSERT_NE(bullets, nullptr);
    bullets->click();
    test::spinEvents();
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(card->templateId.get(), QStringLiteral("title+bullets"));
    EXPECT_NE(card->text(), before);

    doc->undoManager()->undo();
    EXPECT_EQ(card->text(), before);
    EXPECT_FALSE(card->templateId.get());

}

} // namespace
} // namespace vantle
