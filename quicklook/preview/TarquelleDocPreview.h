// The scrolling list of a script's cards in the document previewer: per card its slide's
// title (when it has one) in large type, its text in monospaced type and, when the
// slide's media is a picture on this machine, that picture at most 100 points wide. It
// follows the script: a change of the cards rebuilds the rows. Main thread; it only reads.
#pragma once

#include <QColor>
#include <QScrollArea>

#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vantle {

class CardBackground;
class Script;

class TarquelleDocPreview : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int imageMaximumWidth = 100;
    // The list's ground behind the cards ("card-background-blue").
    static const QColor cardBackgroundBlue;

    explicit TarquelleDocPreview(std::shared_ptr<Script> script, QWidget* parent = nullptr);

    const std::shared_ptr<Script>& script() const { return script_; }

    // One row per card, in script order; their parts for those who look at a row.
    struct Row {
        CardBackground* background = nullptr;
        QLabel* title = nullptr;   // none without a slide title
        QLabel* text = nullptr;
        QLabel* image = nullptr;   // none without a picture that loads
    };
    const std::vector<Row>& rows() const { return rows_; }

private:
    void rebuild();
    Row makeRow(int index);

    std::shared_ptr<Script> script_;
    QWidget* content_;
    QVBoxLayout* layout_;
    std::vector<Row> rows_;
};

} // namespace vantle
