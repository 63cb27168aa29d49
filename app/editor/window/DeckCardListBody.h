// The scrolled content of the card list: one CardRow per card in or near the visible
// part, placed at offsets kept from measured (or, for rows not yet built, estimated)
// heights, and the end marker after the last card. Rows leaving the visible part go back
// to a pool and are rebound to the cards coming into view; the row that holds keyboard
// focus is kept. The empty area below the cards is the end drop target.
#pragma once

#include <QColor>
#include <QHash>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Card;
class CardDropDelegate;
class CardGenerationPreview;
class CardTextGeneration;
class CardRow;
class DeckCardList;

class DeckCardListBody : public QWidget {
    Q_OBJECT
public:
    // Rows are built this far beyond the visible part, above and below.
    static constexpr int overscan = 400;
    // The dark ground the cards lie on, which the list's scroll bar shares.
    static QColor background();

    explicit DeckCardListBody(DeckCardList& list, QWidget* parent = nullptr);
    ~DeckCardListBody() override;

    void setCards(std::vector<std::shared_ptr<Card>> cards);
    const std::vector<std::shared_ptr<Card>>& cards() const { return cards_; }

    // The vertical extent of the card's row (built or not); none for a card not listed.
    std::optional<std::pair<int, int>> rowExtent(const QUuid& id) const;
    // Where the end marker sits.
    int endMarkerY() const;
    int contentHeight() const;

    // Builds (or keeps) the card's row even outside the visible part.
    CardRow* ensureRow(const QUuid& id);
    CardRow* rowFor(const QUuid& id) const;
    std::vector<CardRow*> builtRows() const;
    // Rows ever made (built plus pooled): stays small however long the script is.
    int rowsMade() const { return rowsMade_; }

    // The pending text generation: its preview follows the row of the card at its start
    // index (none while it has none or the index is past the cards).
    void setGeneration(std::shared_ptr<CardTextGeneration> generation);
    CardGenerationPreview* generationPreview() const { return generationPreview_; }

    // Places the rows for the visible part; called when the scroll position changes.
    void layoutRows();
    void refreshSelection();
    void refreshCompact();
    CardDropDelegate* endDropDelegate() const { return endDrop_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int estimatedHeight(const Card& card, int index) const;
    void recomputeOffsets();
    CardRow* takeRow();
    void releaseRow(const QUuid& id);
    void bind(CardRow* row, int index);
    void rowHeightChanged(CardRow* row);
    std::pair<int, int> visibleRange() const;
    std::optional<int> generationIndex() const;
    void placeGenerationPreview();

    DeckCardList& list_;
    std::vector<std::shared_ptr<Card>> cards_;
    QHash<QUuid, int> indexById_;
    QHash<QUuid, int> measured_;        // heights of rows that were built
    std::vector<int> offsets_;          // top of each row, then the end marker
    std::vector<int> heights_;          // of each row, without a generation preview after it
    std::shared_ptr<CardTextGeneration> generation_;
    CardGenerationPreview* generationPreview_ = nullptr;
    QObject* generationWatch_ = nullptr;
    QHash<QUuid, CardRow*> rows_;
    std::vector<CardRow*> pool_;
    int rowsMade_ = 0;
    bool layingOut_ = false;
    CardDropDelegate* endDrop_ = nullptr;   // the drop target below the last card
};

} // namespace vantle
