// The content of a card's music popover: one button per music action, which gives the
// card a cue of that action or switches its cue to it, a cross that removes the cue, and
// the music editor of the cue while there is one. Nothing here is undoable. Main thread.
#pragma once

#include "app/model/MusicControl.h"

#include <QWidget>

#include <memory>
#include <vector>

class QToolButton;

namespace vantle {

class Card;
class MusicEditor;
class TarquelleDoc;

class MusicPanel : public QWidget {
    Q_OBJECT
public:
    // The actions the card's music button offers, in order.
    static const std::vector<MusicControl::Action>& buttonActions();
    static QString symbolName(MusicControl::Action action);

    MusicPanel(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::vector<MusicControl::Action> actions,
               QWidget* parent = nullptr);

    QToolButton* actionButton(MusicControl::Action action) const;
    // 1 for the cue's action, 0.4 for the others.
    double opacity(MusicControl::Action action) const;
    QToolButton* removeButton() const { return remove_; }   // shown only while there is a cue
    MusicEditor* editor() const { return editor_; }          // null while there is no cue

private:
    void press(MusicControl::Action action);
    void refresh(const std::shared_ptr<MusicControl>& music);

    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::vector<MusicControl::Action> actions_;
    std::vector<QToolButton*> buttons_;
    QToolButton* remove_;
    MusicEditor* editor_ = nullptr;
    std::shared_ptr<MusicControl> shown_;
};

} // namespace vantle
