// The edit zone's camera picker of a card that switches cameras: the video source picker,
// 200 points wide, told whether the card is the live one, so that a new camera goes on air
// at once only for the live card. It follows the live card.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

namespace vantle {

class Card;
class Presentation;
class Settings;
class TarquelleDoc;
class UndoManager;
class VideoSourceSelector;
class VideoSources;

class SharedCameraCardSelector : public QWidget {
    Q_OBJECT
public:
    static constexpr int selectorWidth = 200;

    SharedCameraCardSelector(std::shared_ptr<Card> card, std::shared_ptr<TarquelleDoc> doc, Presentation& presentation,
                             VideoSources& sources, Settings& settings, UndoManager* undoManager,
                             QWidget* parent = nullptr);

    bool isPresented() const { return presented_.value_or(false); }
    VideoSourceSelector* selector() const { return selector_; }

private:
    void follow();

    std::shared_ptr<Card> card_;
    std::shared_ptr<TarquelleDoc> doc_;
    Presentation& presentation_;
    VideoSources& sources_;
    Settings& settings_;
    UndoManager* undoManager_;
    VideoSourceSelector* selector_ = nullptr;
    std::optional<bool> presented_;
};

} // namespace vantle
