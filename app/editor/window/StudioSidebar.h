// The sidebar column of a script window: the script's cards as numbered thumbnails in
// script order, sharing the window's card selection. Dragging rows reorders the cards,
// the Delete key deletes the selected ones, and both are single steps on the document's
// undo manager. Undoing a deletion puts the deleted cards back where they were and
// undoing a move puts the moved cards back, so cards added or edited meanwhile stay as
// they are; a redone step can be undone again. Each time it is shown it asks the video
// sources to list themselves again. Main thread.
#pragma once

#include <QListWidget>

#include <memory>
#include <set>
#include <vector>

namespace vantle {

class Card;
class DocumentWindowState;
class Script;
class TarquelleDoc;
class UndoManager;
class VideoSourcesState;

class StudioSidebar : public QListWidget {
    Q_OBJECT
public:
    using IndexSet = std::set<int>;
    static constexpr int minimumSidebarWidth = 112;

    // `undoManager` may be null: changes are then made without undo.
    StudioSidebar(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                  VideoSourcesState& videoSourcesState, UndoManager* undoManager, QWidget* parent = nullptr);

    // Moves the cards at `offsets` to `destination`, a position in the list before the
    // move (the standard collection move). Offsets outside the list are ignored.
    void moveCards(const IndexSet& offsets, int destination);
    // Deletes the cards at `offsets`; offsets outside the list are ignored. An empty set
    // still makes one (empty) undo step.
    void deleteCards(const IndexSet& offsets);
    // The positions of the selected cards in the script; selected cards no longer in it
    // are skipped.
    IndexSet selectedCardOffsets() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild();
    void select(const std::vector<std::shared_ptr<Card>>& selection);
    void publishSelection();

    std::shared_ptr<TarquelleDoc> doc_;
    DocumentWindowState& state_;
    VideoSourcesState& videoSources_;
    UndoManager* undoManager_;
};

} // namespace vantle
