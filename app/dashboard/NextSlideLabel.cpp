/*
 * Shows one row of text and a symbol, chosen from a snapshot of the shared state. refresh() takes
 * the snapshot with inputs(), passes it to nextSlideRow() and copies the resulting row into the
 * child labels. The labels are kept and updated, whereas the start-time editor is replaced on
 * every refresh. In the compact form the choice is made just the same, but only the symbol is
 * visible.
 */
#include "app/dashboard/NextSlideLabel.h"

#include "app/dashboard/StartTimeEditor.h"
#include "app/model/Card.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/MediaGlyph.h"
#include "app/shell/SlideService.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vantle {

std::optional<QString> NextSlideLabel::sceneName(const Card& card)
{
    if (card.ecammSceneTitle.get()) return card.ecammSceneTitle.get();
    return card.obsSceneName.get();
}

NextSlideLabel::Row NextSlideLabel::nextSlideRow(const Inputs& in)
{
    const QString forward = QStringLiteral("forward.end.fill");
    // The tests run in order and the first match wins, so a pending build step comes before the
    // next card even when both exist.
    if (in.pendingStep) return {RowKind::nextBullet, QStringLiteral("Next Bullet: "), std::nullopt, *in.pendingStep, forward};
    if (in.nextCard && !in.cardLive) return {RowKind::start, QStringLiteral("Start"), std::nullopt, {}, forward};
    if (in.nextCard) {
        // One line of the next card's words, without the blanks around them.
        QString text = in.nextCard->text().trimmed();
        // Trimming first keeps leading blank lines from yielding an empty result. "\n Welcome
        // \nSlide two" becomes "Welcome \nSlide two", is cut at index 8 and trimmed again to
        // "Welcome". Text without a line break is taken whole.
        text = text.left(text.indexOf(QLatin1Char('\n')) < 0 ? text.size() : text.indexOf(QLatin1Char('\n'))).trimmed();
        return {RowKind::nextCard, QStringLiteral("Next Card: "), sceneName(*in.nextCard), text, forward};
    }
    if (in.hasDocument && !in.cardLive)
        return {RowKind::startAtTime, QStringLiteral("Start"), std::nullopt, {}, QStringLiteral("play.fill")};
    // Reached with no pending step and no next card, when a card is live or there is no document.
    return {RowKind::end, QStringLiteral("End Presentation"), std::nullopt, {}, QStringLiteral("square.fill")};
}

NextSlideLabel::NextSlideLabel(SlideService& slideService, HUDService& hudService, Presentation& presentation,
                               std::shared_ptr<TarquelleDoc> document, bool compact, QWidget* parent)
    : QWidget(parent),
      slideService_(slideService),
      hudService_(hudService),
      presentation_(presentation),
      document_(std::move(document)),
      compact_(compact),
      layout_(new QHBoxLayout(this)),
      title_(new QLabel(this)),
      scene_(new QLabel(this)),
      detail_(new QLabel(this)),
      symbol_(new QLabel(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addStretch(1);
    layout_->addWidget(title_);
    layout_->addWidget(scene_);
    layout_->addWidget(detail_, 1);
    layout_->addStretch(1);
    layout_->addWidget(symbol_);
    for (QLabel* label : {title_, scene_, detail_, symbol_}) {
        label->setStyleSheet(QStringLiteral("color: white;"));
        // Card text is the user's own; as plain text, something like "<b>" is shown literally
        // instead of being read as markup.
        label->setTextFormat(Qt::PlainText);
    }
    connect(&presentation_, &ObservableObject::changed, this, &NextSlideLabel::refresh);
    connect(&hudService_, &ObservableObject::changed, this, &NextSlideLabel::refresh);
    refresh();
}

NextSlideLabel::Inputs NextSlideLabel::inputs() const
{
    // The values are matched by position, so they must follow the field order of Inputs.
    return {slideService_.pendingStepDescription(), hudService_.nextCard.get(), presentation_.currentCard() != nullptr,
            document_ != nullptr};
}

QString NextSlideLabel::shownText() const
{
    if (compact_) return {};
    QString text = title_->text();
    // isHidden() reflects the label's own setting. isVisible() would also be false while a parent
    // is not shown, and the text would lose its parts.
    if (!scene_->isHidden()) text += scene_->text();
    if (!detail_->isHidden()) text += detail_->text();
    return text;
}

void NextSlideLabel::refresh()
{
    row_ = nextSlideRow(inputs());
    symbol_->setPixmap(MediaGlyph::pixmap(row_.symbol, 14, Qt::white, devicePixelRatioF()));
    symbol_->setToolTip(row_.symbol);
    title_->setVisible(!compact_);
    title_->setText(row_.title);
    scene_->setVisible(!compact_ && row_.sceneName.has_value());
    scene_->setText(QStringLiteral("[") + row_.sceneName.value_or(QString()) + QStringLiteral("]"));
    detail_->setVisible(!compact_ && !row_.detail.isEmpty());
    detail_->setText(row_.detail);
    // A fresh editor each time the start row is built; it reads the configuration itself.
    delete editor_;
    // Because of this replacement, a pointer from startTimeEditor() holds only until the next
    // refresh.
    editor_ = nullptr;
    if (!compact_ && row_.kind == RowKind::startAtTime) {
        editor_ = new StartTimeEditor(document_->configuration(), this);
        // document_ is not null here: this row kind requires hasDocument, which inputs() takes
        // from document_ itself.
        editor_->setToolTip(QStringLiteral("Set countdown timer"));
        // Index 0 is the leading stretch and 1 the title, so 2 places the editor directly after
        // "Start".
        layout_->insertWidget(2, editor_);
    }
}

} // namespace vantle
