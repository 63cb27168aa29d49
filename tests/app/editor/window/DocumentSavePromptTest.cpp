// Closing a document window asks about saving whenever the document differs from what was
// last opened or saved, whichever editor changed it: the View menu, the start-time editor,
// the document tab's design and font controls, the card editors. Changes that are not
// stored (the current card) ask nothing, and neither does a window just saved.
#include "tests/app/editor/window/EditorWindowFixture.h"

#include "app/dashboard/StartTimeEditor.h"
#include "app/editor/cards/MusicEditor.h"
#include "app/editor/cards/MusicPanel.h"
#include "app/editor/inspector/DesignSystemPicker.h"
#include "app/editor/inspector/FontManager.h"
#include "app/editor/inspector/SlideFontPicker.h"
#include "app/model/MusicControl.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDocConfiguration.h"
#include "app/shell/views/AppCommands.h"
#include "app/shell/views/StudioViewMenu.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace vantle::test {
namespace {

class DocumentSavePromptTest : public EditorWindowFixture {
protected:
    // A document of two cards with slides, whose first card has a music cue and whose
    // start time is set, so that every editor below has something to change.
    static std::shared_ptr<TarquelleDoc> richDocument(bool startTimeSet = true)
    {
        Script::CardList cards;
        for (const char* text : {"One", "Two"})
            cards.push_back(std::make_shared<Card>(QString::fromUtf8(text), std::make_shared<Slide>(std::nullopt, std::nullopt, std::nullopt)));
        auto doc = std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
        doc->script()->cards().front()->musicControl.set(
            std::make_shared<MusicControl>(MusicControl::Action::start, std::nullopt, std::nullopt, 0.5f));
        if (startTimeSet) doc->configuration()->startingHour.set(qint64(10));
        return doc;
    }

    struct CloseResult {
        bool asked = false;
        QString question;
        bool closed = false;
    };

    // Closes the window; a save question is answered with Cancel, which keeps it open.
    static CloseResult closeAnsweringCancel(DocumentWindow* window)
    {
        CloseResult result;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            result.asked = true;
            result.question = box->text();
            box->button(QMessageBox::Cancel)->click();
        });
        answer.start(10);
        const QPointer<DocumentWindow> guard(window);
        result.closed = window->close();
        answer.stop();
        EXPECT_TRUE(guard) << "the window is deleted later, not at once";
        return result;
    }
};

struct Writer {
    const char* what;
    std::function<void(const std::shared_ptr<TarquelleDoc>&, StudioViewMenu&)> change;
    bool startTimeSet = true;   // how the document is before the change
};

TEST_F(DocumentSavePromptTest, EveryEditorsChangeAloneMakesCloseAsk)
{
    const Writer writers[] = {
        {"View > Camera", [](const std::shared_ptr<TarquelleDoc>&, StudioViewMenu& menu) { menu.camera()->trigger(); }},
        {"start time: clock button",
         [](const std::shared_ptr<TarquelleDoc>& doc, StudioViewMenu&) {
             StartTimeEditor editor(doc->configuration());
             QTest::mouseClick(editor.clockButton(), Qt::LeftButton);
         },
         false},
        {"start time: picked time",
         [](const std::shared_ptr<TarquelleDoc>& doc, StudioViewMenu&) {
             StartTimeEditor editor(doc->configuration());
             editor.timeField()->setTime(QTime(9, 5));
         }},
        {"start time: clear button",
         [](const std::shared_ptr<TarquelleDoc>& doc, StudioViewMenu&) {
             StartTimeEditor editor(doc->configuration());
             QTest::mouseClick(editor.clearButton(), Qt::LeftButton);
         }},
        {"slide font: Increase",
         [](const std::shared_ptr<TarquelleDoc>& doc, StudioViewMenu&) {
             SlideFontPicker picker(doc->configuration(), FontManager::shared());
             QTest::mouseClick(picker.increaseButton(), Qt::LeftButton);
         }},
        {"slide font: Reset",
         [](const std::shared_ptr<TarquelleDoc>& doc, StudioViewMenu&) {
             SlideFontPicker picker(doc->configuration(), FontManager::shared());
             QTest::mouseClick(picker.resetButton(), Qt::LeftButton);
         }},
        {"slide font: a face from the menu",
         [](const std::shared_ptr<TarquelleDoc>& doc, StudioViewMenu&) {
             SlideFontPicker picker(doc->configuration(), FontManager::shared());
             picker.loadNow();
             emit picker.fontMenu()->aboutToShow();
             QAction* face = nullptr;
             for (QAction* action : picker.fontMenu()->actions()) {
                 QMenu* members = action->menu();
                 QAction* item = members ? members->actions().value(0) : action;
                 if (item && item->text() != doc->configuration()->fontName.get()) face = item;
             }
             ASSERT_NE(face, nullptr) << "no installed font to choose";
             face->trigger();
         }},
        {"design system: another design",
         [](const std::shared_ptr<TarquelleDoc>& doc, StudioViewMenu&) {
             DesignSystemPicker picker(doc->configuration(), doc->undoManager());
             auto* designs = picker.findChild<QComboBox*>();
             ASSERT_NE(designs, nullptr);
             designs->setCurrentIndex(designs->currentIndex() == 1 ? 2 : 1);
         }},
        {"music cue: volume",
         [](const std::shared_ptr<TarquelleDoc>& doc, StudioViewMenu&) {
             const auto card = doc->script()->cards().front();
             MusicEditor editor(doc, card, card->musicControl.get());
             editor.volumeSlider()->setValue(80);
         }},
        {"music cue: Remove",
         [](const std::shared_ptr<TarquelleDoc>& doc, StudioViewMenu&) {
             const auto card = doc->script()->cards().front();
             MusicPanel panel(doc, card, std::vector<MusicControl::Action>{MusicControl::Action::start});
             QTest::mouseClick(panel.removeButton(), Qt::LeftButton);
         }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        const auto doc = richDocument(writer.startTimeSet);
        DocumentWindow* window = openActive(doc);
        ASSERT_FALSE(window->isWindowModified()) << "a window opens unmodified";
        writer.change(doc, *app->commands().studioViewMenu());
        spinEvents();
        EXPECT_TRUE(window->isWindowModified());
        const CloseResult result = closeAnsweringCancel(window);
        EXPECT_TRUE(result.asked) << "the change would be lost without a question";
        EXPECT_EQ(result.question.toStdString(), "Save the changes to this script before closing?");
        EXPECT_FALSE(result.closed) << "Cancel keeps the window";
        window->setWindowModified(false);
        window->close();
    }
}

TEST_F(DocumentSavePromptTest, WhatIsNotStoredOrWasJustSavedAsksNothing)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const auto doc = richDocument();
    DocumentWindow* window = openActive(doc);
    // Going to another card is how a presentation moves; the document stays as stored
    // (the card already has its slide, which going live would otherwise add).
    doc->script()->selectCard(doc->script()->cards().back()->id());
    spinEvents();
    EXPECT_FALSE(window->isWindowModified());

    // Saved after a change, and changed back and forth after the save to no effect.
    app->commands().studioViewMenu()->camera()->trigger();
    QString error;
    ASSERT_TRUE(window->saveTo(temp.filePath(QStringLiteral("Saved.vantle")), &error)) << error.toStdString();
    EXPECT_FALSE(window->isWindowModified());
    const bool shown = doc->configuration()->showingWebcam.get();
    doc->configuration()->showingWebcam.set(shown);
    spinEvents();
    EXPECT_FALSE(window->isWindowModified()) << "storing the same value changes nothing";

    // A change after the save is noticed again.
    StartTimeEditor editor(doc->configuration());
    editor.timeField()->setTime(QTime(8, 15));
    EXPECT_TRUE(window->isWindowModified());
    window->setWindowModified(false);

    const CloseResult result = closeAnsweringCancel(window);
    EXPECT_FALSE(result.asked) << result.question.toStdString();
    EXPECT_TRUE(result.closed);
}

} // namespace
} // namespace vantle::test
