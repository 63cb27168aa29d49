// Dragging cards within the card list and the add-card hover zone: a card's drag data
// dropped on another row moves it before that row's card (with undo and redo), the drop
// highlights while a drag is over a row or the end of the list, and a click on a
// hover zone inserts a blank card before its card, undoably.
#include "tests/app/editor/window/CardListFixture.h"

#include "app/editor/window/AddCardHoverZone.h"
#include "app/model/CardCopies.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace vantle::test {
namespace {

class CardListDropTest : public CardListFixture {
protected:
    // Drags `data` over `target` at `at` and drops it there when `drop`, as Qt delivers a
    // drag: enter, move, then drop or leave. Returns whether the target took it.
    static bool drag(QWidget* target, QMimeData* data, QPoint at, bool drop = true,
                     const std::function<void()>& whileOver = {})
    {
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        if (whileOver) whileOver();
        if (!drop) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
            return false;
        }
        QDropEvent dropped(QPointF(at), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    void expectRowsShowTheirCards() const
    {
        for (CardRow* row : list->builtRows()) EXPECT_EQ(row->editor()->textEditor()->text(), row->card()->text());
    }
    QStringList texts() const
    {
        QStringList result;
        for (const auto& c : script().cards()) result << (c->text().isEmpty() ? QStringLiteral("_") : c->text());
        return result;
    }
};

TEST_F(CardListDropTest, ACardDroppedOnAnotherRowMovesBeforeItWithUndoAndRedo)
{
    open({"A", "B", "C", "D", "E"});
    const auto before = ids();
    CardRow* source = list->rowFor(card(4)->id());
    CardRow* target = list->rowFor(card(1)->id());
    ASSERT_TRUE(source && target);
    std::unique_ptr<QMimeData> data(source->makeDragData());
    ASSERT_TRUE(data->hasFormat(CardCopies::cardMimeType));

    bool highlighted = false;
    EXPECT_TRUE(drag(target, data.get(), QPoint(20, target->height() / 2), true,
                     [&] { highlighted = target->isTargetedForCardDrop() && !target->isTargetedForURLDrop(); }));
    EXPECT_TRUE(highlighted);
    EXPECT_FALSE(target->isTargetedForCardDrop());
    EXPECT_EQ(texts(), (QStringList{"A", "E", "B", "C", "D"}));
    EXPECT_EQ(card(1)->id(), before[4]);   // the same card moved, not a copy
    expectRowsShowTheirCards();

    undo.undo();
    EXPECT_EQ(ids(), before);
    undo.redo();
    EXPECT_EQ(texts(), (QStringList{"A", "E", "B", "C", "D"}));
}

TEST_F(CardListDropTest, ADragOverTheEndOfTheListLightsItsBorderUntilItLeaves)
{
    open({"A"});
    std::unique_ptr<QMimeData> data(list->rowFor(card(0)->id())->makeDragData());
    bool lit = false;
    const QPoint below(20, list->body()->endMarkerY() + 20);
    drag(list->body(), data.get(), below, false, [&] { lit = list->droppingAtEnd(); });
    EXPECT_TRUE(lit);
    EXPECT_FALSE(list->droppingAtEnd());

    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/nonexistent/picture.png"))});
    lit = false;
    drag(list->body(), files.get(), below, false, [&] { lit = list->droppingAtEnd(); });
    EXPECT_TRUE(lit);
    EXPECT_FALSE(list->droppingAtEnd());
}

TEST_F(CardListDropTest, AFileDragOverARowLightsTheRowNotTheCardLine)
{
    open({"A", "B"});
    CardRow* row = list->rowFor(card(1)->id());
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/nonexistent/movie.mov"))});
    bool urlLit = false, cardLit = true;
    drag(row, files.get(), QPoint(20, row->height() / 2), false, [&] {
        urlLit = row->isTargetedForURLDrop();
        cardLit = row->isTargetedForCardDrop();
    });
    EXPECT_TRUE(urlLit);
    EXPECT_FALSE(cardLit);
    EXPECT_FALSE(row->isTargetedForURLDrop());
}

TEST_F(CardListDropTest, AHoverZoneClickInsertsABlankCardBeforeItsCardUndoably)
{
    open({"A", "B", "C"});
    const auto before = ids();
    AddCardHoverZone* zone = list->rowFor(card(0)->id())->hoverZone();
    // The line shows while the pointer is in the zone; outside it is drawn all but
    // invisible and still takes its place.
    QEnterEvent enter(QPointF(30, 5), QPointF(30, 5), QPointF(30, 5));
    QApplication::sendEvent(zone, &enter);
    EXPECT_TRUE(zone->isHovering());
    EXPECT_DOUBLE_EQ(zone->lineOpacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(zone, &leave);
    EXPECT_FALSE(zone->isHovering());
    EXPECT_DOUBLE_EQ(zone->lineOpacity(), 0.001);
    EXPECT_EQ(zone->height(), AddCardHoverZone::zoneHeight);
    QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, QPoint(30, zone->height() / 2));
    EXPECT_EQ(texts(), (QStringList{"_", "A", "B", "C"}));

    // Twice above the last card: both land before it, the second after the first.
    zone = list->rowFor(card(3)->id())->hoverZone();
    QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, QPoint(30, zone->height() / 2));
    const auto firstBlank = card(3);
    zone = list->rowFor(card(4)->id())->hoverZone();
    QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, QPoint(30, zone->height() / 2));
    EXPECT_EQ(texts(), (QStringList{"_", "A", "B", "_", "_", "C"}));
    EXPECT_EQ(card(3), firstBlank);
    // No selection or focus change.
    EXPECT_EQ(focusedId(), before[0]);

    undo.undo();
    undo.undo();
    undo.undo();
    EXPECT_EQ(ids(), before);
}

} // namespace
} // namespace vantle::test
