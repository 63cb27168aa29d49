// A document with one card carrying the triggers a test gives it, the editors built on
// the document's undo manager, and the process-wide values the trigger editors touch put
// back after every test.
#pragma once

#include "app/control/TriggerFiring.h"
#include "app/editor/inspector/RunningApplications.h"
#include "app/model/Card.h"
#include "app/model/OSCTrigger.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/SettingsWindowCommand.h"
#include "platform/core/UndoManager.h"
#include "tests/app/editor/window/DocumentSnapshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vantle::test {

class TriggerEditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        card = std::make_shared<Card>(QStringLiteral("Text\n"));
        doc = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                             TarquelleDoc::defaultConfiguration());
    }
    void TearDown() override
    {
        RunningApplications::setSource({});
        OSCTrigger::setLastUsedAddressPattern(QStringLiteral("/camera/set"));
        OSCTrigger::setLastUsedAppName(std::nullopt);
        TriggerFiring::install(nullptr);
        TriggerFiring::setAppURLHandler({});
        SettingsWindowCommand::install({});
    }

    UndoManager* undo() const { return doc->undoManager(); }
    DocumentSnapshot snapshot() const { return DocumentSnapshot::of(*doc); }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    // Types `text` into the field as a user does, replacing what it held, and ends the
    // editing with Return unless told not to.
    static void type(QLineEdit* field, const QString& text, bool finish = true)
    {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        if (finish) QTest::keyClick(field, Qt::Key_Return);
    }

    // Undo and redo of the last step give back exactly the states before and after it.
    void expectUndoRedo(const DocumentSnapshot& before, const DocumentSnapshot& after)
    {
        ASSERT_TRUE(undo()->canUndo());
        undo()->undo();
        settle();
        EXPECT_EQ(snapshot(), before);
        ASSERT_TRUE(undo()->canRedo());
        undo()->redo();
        settle();
        EXPECT_EQ(snapshot(), after);
    }

    std::shared_ptr<Card> card;
    std::shared_ptr<TarquelleDoc> doc;
};

} // namespace vantle::test
