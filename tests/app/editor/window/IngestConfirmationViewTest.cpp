// The "Embed this video?" question of a movie import: its titles show the file's size and
// length as a user reads them, its buttons answer the import (conversion off before the
// answer for "Embed Without Converting"), and Cancel or closing it ends the import
// without importing anything.
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/window/IngestConfirmationView.h"

#include "app/model/Card.h"
#include "app/model/MediaItem.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "platform/core/FileWrapper.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantle::test {
namespace {

// Checks the two text helpers with tables of input and expected text; they are static, so no view
// or import is needed.
TEST(IngestConfirmationViewTest, SizesAndLengthsReadAsAFileManagerShowsThem)
{
    struct Size {
        qint64 bytes;
        const char* text;
    };
    // Units step by 1000. KB and MB are whole numbers (1499 gives 1 KB, 15300000 gives 15 MB),
    // while GB and TB keep one decimal unless it is zero (1.2 GB, but 2 GB). 999999 bytes would
    // round to 1000 KB, so it moves up to 1 MB.
    const Size sizes[] = {
        {0, "Zero KB"},       {1, "1 byte"},        {999, "999 bytes"},       {1000, "1 KB"},
        {1499, "1 KB"},       {512000, "512 KB"},   {1200000000, "1.2 GB"},  {2000000000, "2 GB"},
        {15300000, "15 MB"},  {999999, "1 MB"},     {4500000000000, "4.5 TB"},
    };
    for (const Size& s : sizes)
        EXPECT_EQ(IngestConfirmationView::fileSizeText(s.bytes), QString::fromUtf8(s.text)) << s.bytes;

    struct Length {
        std::optional<double> seconds;
        const char* text;
    };
    // Fractions are cut off, not rounded: 59.9 gives 0:00:59. 3720 is 3600 + 120, so 1:02:00. A
    // missing, negative, NaN or infinite length reads as zero; the last two have no whole number
    // to convert to.
    const Length lengths[] = {
        {std::nullopt, "0:00:00"}, {59.9, "0:00:59"}, {90, "0:01:30"}, {900, "0:15:00"}, {725, "0:12:05"},
        {3720, "1:02:00"}, {-4, "0:00:00"}, {std::numeric_limits<double>::quiet_NaN(), "0:00:00"},
        {std::numeric_limits<double>::infinity(), "0:00:00"},
    };
    for (const Length& l : lengths)
        EXPECT_EQ(IngestConfirmationView::durationText(l.seconds), QString::fromUtf8(l.text));
}

// Gives each test a small file on disk, an import of it and the view that asks about that import.
class IngestAnswerTest : public ::testing::Test {
protected:
    // Also called by hand in the table tests below, once per round. The file is then written anew
    // under the same name, and a new import and view replace the ones already answered.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("long.mov")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 2500 bytes that are no movie: enough to give a size to show, but no length.
        file.write(QByteArray(2500, 'x'));
        file.close();
        ingestion = std::make_shared<MediaIngestion>(QUrl::fromLocalFile(file.fileName()), false);
        view = std::make_unique<IngestConfirmationView>(ingestion, nullptr);
    }
    // Members are destroyed in reverse order, so the view goes first, then this hold on the
    // import, and the folder with the file last.
    QTemporaryDir dir;
    std::shared_ptr<MediaIngestion> ingestion;
    std::unique_ptr<IngestConfirmationView> view;
};

TEST_F(IngestAnswerTest, TheViewAsksInItsOwnWords)
{
    // 2500 / 1000 is 2.5, and the half rounds up to 3 KB.
    EXPECT_EQ(view->embedWithoutConvertingButton()->text(), QStringLiteral("Embed Without Converting (3 KB)"));
    // The length is unknown for this file and so shows as 0:00:00.
    EXPECT_EQ(view->convertAndEmbedButton()->text(), QStringLiteral("Convert and Embed (0:00:00 / 3 KB)"));
    EXPECT_EQ(view->leaveInPlaceButton()->text(), QStringLiteral("Leave In Place"));
    EXPECT_EQ(view->cancelButton()->text(), QStringLiteral("Cancel"));
    QStringList texts;
    for (QLabel* label : view->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Embed this video?")));
    EXPECT_EQ(view->width(), 400);
}

TEST_F(IngestAnswerTest, EachButtonAnswersTheImport)
{
    // A row sets the conversion flag, clicks one button and names the answer and the flag expected
    // afterwards. The last row shows that "Convert and Embed" leaves the flag as it finds it: it
    // does not turn conversion back on.
    struct Case {
        const char* what;
        QPushButton* (IngestConfirmationView::*button)() const;
        bool reencodeBefore;
        std::optional<bool> answer;
        bool reencodeAfter;
    };
    const Case cases[] = {
        {"leave in place", &IngestConfirmationView::leaveInPlaceButton, true, false, true},
        {"embed without converting", &IngestConfirmationView::embedWithoutConvertingButton, true, true, false},
        {"convert and embed", &IngestConfirmationView::convertAndEmbedButton, true, true, true},
        {"convert and embed after conversion was turned off", &IngestConfirmationView::convertAndEmbedButton, false,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ingestion->shouldReencode.set(c.reencodeBefore);
        // What the import sees when the answer arrives.
        std::optional<bool> reencodeSeen;
        // The flag is read inside the callback because the order counts: conversion must be off
        // before the answer goes out. Reading it after the click would also pass if the view set
        // it too late.
        ingestion->shouldIngest.sink(nullptr, [&](const std::optional<bool>&) { reencodeSeen = ingestion->shouldReencode.get(); });
        (view.get()->*c.button)()->click();
        // An answer of false (leave in place) differs from no answer at all, so the optional
        // itself is compared.
        EXPECT_EQ(ingestion->shouldIngest.get(), c.answer);
        EXPECT_EQ(reencodeSeen, c.reencodeAfter);
        EXPECT_FALSE(ingestion->finished.get()) << "the import goes on by itself";
    }
}

TEST_F(IngestAnswerTest, CancelAndClosingEndTheImportWithoutAnAnswer)
{
    for (int closing = 0; closing < 2; ++closing) {
        SCOPED_TRACE(closing ? "closing" : "cancel");
        SetUp();
        // No import is running here, so the request is raised by hand; otherwise the check that it
        // was cleared would prove nothing.
        ingestion->requestingConfirmation.set(true);
        if (closing)
            view->reject();
        else
            view->cancelButton()->click();
        // This tests whether the optional holds a value, not the value in it: an answer of false
        // would fail here too.
        EXPECT_FALSE(ingestion->shouldIngest.get());
        EXPECT_FALSE(ingestion->requestingConfirmation.get());
        EXPECT_TRUE(ingestion->finished.get());
    }
}

TEST_F(IngestAnswerTest, AnImportThatAsksWithoutAViewOfItsOwnGetsOneOverTheActiveWindow)
{
    // The movie's length cannot be read from these bytes, so the import asks.
    IngestConfirmationView::serveUnattachedImports();
    QWidget window;
    window.show();
    window.activateWindow();
    // The question is to appear over the active window, so this one gets up to two seconds to
    // become it.
    spinUntil([&] { return QApplication::activeWindow() == &window; }, 2000);
    auto card = std::make_shared<Card>(QStringLiteral("A"));
    auto document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                                   TarquelleDoc::defaultConfiguration());
    ingestion->ingest(document, card, document->undoManager(), 600);
    EXPECT_TRUE(ingestion->requestingConfirmation.get());
    // No value, as opposed to a length of zero.
    EXPECT_FALSE(ingestion->duration());
    IngestConfirmationView* shown = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        // The question may be a window of its own or a child of the active one, so both places are
        // searched. The fixture's own view asks about the same import and has to be left out.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<IngestConfirmationView*>(w); v && v != view.get() && v->isVisible()) shown = v;
        if (!shown)
            for (auto* v : window.findChildren<IngestConfirmationView*>())
                if (v->isVisible()) shown = v;
        return shown != nullptr;
    }));
    // This button turns conversion off, so the file goes in as it is and its size can be compared
    // below.
    shown->embedWithoutConvertingButton()->click();
    ASSERT_TRUE(spinUntil([&] { return ingestion->finished.get(); }));
    ASSERT_NE(card->slide.get(), nullptr);
    ASSERT_NE(card->slide.get()->mediaItem.get(), nullptr);
    EXPECT_EQ(card->slide.get()->mediaItem.get()->filename.get(), QStringLiteral("long.mov"));
    // The same 2500 bytes that were written to disk, now in the document's container under the
    // file's own name.
    EXPECT_EQ(document->container()->child(QStringLiteral("long.mov"))->size(), 2500);
    // Serving was switched on by a static call and would otherwise last beyond this test.
    IngestConfirmationView::stopServing();
}

} // namespace
} // namespace vantle::test
