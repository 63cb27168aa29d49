// A document window's card list as the program builds it: a script of cards, the
// window's state and undo manager, and the list shown in an active top-level window.
// The presentation's services are the recording seams, so making a card live stays in
// the process.
#pragma once

#include "app/editor/cards/CardTextEditorInstaller.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/CardTextEditor.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckCardListBody.h"
#include "app/editor/window/MarkdownSlideEditor.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/UndoManager.h"
#include "tests/app/shell/RecordingSeams.h"
#include "tests/support/TestSupport.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vantle::test {

// Tests call open() with the texts of the cards and then work on the real list widget, its rows
// and the window state. The helpers below read the script, focus, selection and scroll position
// afresh at each call, and they need a document opened first.
class CardListFixture : public ::testing::Test {
protected:
    // The card rows get the program's card text editor, as its composition installs it.
    void SetUp() override { CardTextEditorInstaller::install(); }
    // The window goes first, so its rows are gone before the text editor they were built with is
    // uninstalled.
    void TearDown() override
    {
        window.reset();
        CardTextEditorInstaller::uninstall();
    }

    static std::shared_ptr<TarquelleDoc> document(const QStringList& texts)
    {
        Script::CardList cards;
        // Every card gets a slide object of its own, so tests can reach a card's slide without
        // creating it.
        for (const QString& text : texts) cards.push_back(std::make_shared<Card>(text, std::make_shared<Slide>()));
        return std::make_shared<TarquelleDoc>(std::make_shared<Script>(cards), TarquelleDoc::defaultConfiguration());
    }

    static QStringList numbered(int count)
    {
        QStringList texts;
        for (int i = 0; i < count; ++i) texts << QStringLiteral("Card %1").arg(i + 1);
        return texts;
    }

    void open(const QStringList& texts, QSize size = {480, 600})
    {
        // An earlier window is destroyed before the document and state its list refers to are
        // replaced. This makes open() usable more than once in a test; `undo` is not cleared by
        // it.
        window.reset();
        doc = document(texts);
        state = std::make_unique<DocumentWindowState>(doc, std::nullopt);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        list = new DeckCardList(doc, *state, &undo, window.get());
        layout->addWidget(list);
        window->resize(size);
        window->show();
        window->activateWindow();
        // Keyboard focus depends on an active window. If activation fails, the assertion leaves
        // only this function, and the test is marked as failed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        spinEvents();
    }

    Script& script() const { return *doc->script(); }
    std::shared_ptr<Card> card(size_t index) const { return script().cards()[index]; }
    std::vector<QUuid> ids() const
    {
        std::vector<QUuid> result;
        for (const auto& c : script().cards()) result.push_back(c->id());
        return result;
    }
    std::optional<QUuid> focusedId() const
    {
        // Gives nothing both when there is no focus and when the focus names no card.
        const auto& focus = state->focus.get();
        return focus && focus->card ? std::optional(focus->card->id()) : std::nullopt;
    }
    std::vector<QUuid> selectedIds() const
    {
        std::vector<QUuid> result;
        for (const auto& c : state->selectedCards.get()) result.push_back(c->id());
        return result;
    }
    // Whether the card's row lies wholly inside the list's viewport once scrolling ends.
    bool rowInView(const QUuid& id) const
    {
        // A card without a row extent counts as out of view. Otherwise both edges must fit:
        // scrolled to 200 in a viewport of 600, a row from 250 to 790 is in view and one from 700
        // to 801 is not.
        const auto extent = list->body()->rowExtent(id);
        if (!extent) return false;
        const int top = list->scrollArea()->verticalScrollBar()->value();
        const int height = list->scrollArea()->viewport()->height();
        return extent->first >= top && extent->second <= top + height;
    }
    void waitForScrolling() const
    {
        // No scroll position here is -1, so the first pass cannot count as settled. Scrolling has
        // ended once the value equals that of the previous pass and is still the same 30 ms later.
        int last = -1;
        spinUntil([&] {
            const int now = list->scrollArea()->verticalScrollBar()->value();
            const bool settled = now == last;
            last = now;
            QTest::qWait(30);
            return settled && now == list->scrollArea()->verticalScrollBar()->value();
        });
    }

    RecordingSeams seams;
    // The list records its steps here and not in the document's own undo manager, so tests undo
    // through this object.
    UndoManager undo;
    std::shared_ptr<TarquelleDoc> doc;
    std::unique_ptr<DocumentWindowState> state;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its child; it is valid only while the window from the last open()
    // exists.
    DeckCardList* list = nullptr;
};

} // namespace vantle::test
