// What the next press of the script navigation bar's main button will do: play the live
// slide's next build step, start, show the next card (with the production-software scene
// it switches to), start with a planned start time, or end the presentation. The label
// only shows; the button around it does the work. The choice of row is a pure function of
// the shared state, so it can be checked apart from any widget. Main thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace vantle {

class Card;
class HUDService;
class Presentation;
class SlideService;
class StartTimeEditor;
class TarquelleDoc;

class NextSlideLabel : public QWidget {
    Q_OBJECT
public:
    enum class RowKind { nextBullet, start, nextCard, startAtTime, end };

    // What the label reads from the shared objects.
    struct Inputs {
        std::optional<QString> pendingStep;   // the first pending build step's description
        std::shared_ptr<Card> nextCard;
        bool cardLive = false;
        bool hasDocument = false;
    };
    struct Row {
        RowKind kind = RowKind::end;
        QString title;                        // "Next Bullet: ", "Start", "Next Card: ", "End Presentation"
        std::optional<QString> sceneName;     // bracketed scene of the next card
        QString detail;                       // the step's description or the next card's text, one line
        QString symbol;                       // "forward.end.fill", "play.fill" or "square.fill"
    };
    static Row nextSlideRow(const Inputs& inputs);
    // The card's scene name: its Ecamm Live scene title, else its OBS scene name.
    static std::optional<QString> sceneName(const Card& card);

    NextSlideLabel(SlideService& slideService, HUDService& hudService, Presentation& presentation,
                   std::shared_ptr<TarquelleDoc> document, bool compact, QWidget* parent = nullptr);

    const Row& row() const { return row_; }
    bool compact() const { return compact_; }
    // The text the label shows now (without the symbol); empty in the compact form.
    QString shownText() const;
    // The embedded start-time editor while row 4 shows; none otherwise.
    StartTimeEditor* startTimeEditor() const { return editor_; }

    // Reads the shared objects again; called on each of their changes.
    void refresh();

private:
    Inputs inputs() const;

    SlideService& slideService_;
    HUDService& hudService_;
    Presentation& presentation_;
    std::shared_ptr<TarquelleDoc> document_;
    bool compact_;
    Row row_;
    QHBoxLayout* layout_;
    QLabel* title_;
    QLabel* scene_;
    QLabel* detail_;
    QLabel* symbol_;
    StartTimeEditor* editor_ = nullptr;
};

} // namespace vantle
