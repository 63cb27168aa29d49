// The second-camera choice of one card: the picker bound to the card's camera source
// name. A choice is undoable (undo and redo only set the name), activates the chosen
// source, and on the live card is applied to every output at once.
#pragma once

#include <QWidget>

#include <memory>

namespace vantle {

class Card;
class Settings;
class TarquelleDoc;
class UndoManager;
class VideoSourcePickerControl;
class VideoSources;

class VideoSourceSelector : public QWidget {
    Q_OBJECT
public:
    // `undoManager` may be null; `applyToOutputs` re-applies the live card (the
    // presentation control's card change) and is called only when `currentlyPresented`.
    VideoSourceSelector(VideoSources& state, Settings& settings, std::shared_ptr<Card> card,
                        std::shared_ptr<TarquelleDoc> document, bool currentlyPresented, UndoManager* undoManager,
                        QWidget* parent = nullptr);

    VideoSourcePickerControl* picker() const { return picker_; }

private:
    VideoSourcePickerControl* picker_;
};

} // namespace vantle
