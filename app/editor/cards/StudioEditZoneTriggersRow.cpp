#include "app/editor/cards/StudioEditZoneTriggersRow.h"

#include "app/editor/cards/BackgroundImageButton.h"
#include "app/editor/cards/InlineCardImageButton.h"
#include "app/editor/cards/MediaItemButton.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"

#include <QVBoxLayout>

namespace vantle {

namespace {

const QString backgroundKey = QStringLiteral("background");
const QString mediaKey = QStringLiteral("media");
const QString imagePrefix = QStringLiteral("image:");

} // namespace

StudioEditZoneTriggersRow::StudioEditZoneTriggersRow(std::shared_ptr<TarquelleDoc> doc, UndoManager* undoManager, QWidget* parent)
    : CardEditZoneView(parent), doc_(std::move(doc)), undoManager_(undoManager), column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
    column_->setAlignment(Qt::AlignTop | Qt::AlignRight);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

void StudioEditZoneTriggersRow::setCard(std::shared_ptr<Card> card)
{
    if (card == card_) return;
    disconnect(cardChanged_);
    card_ = std::move(card);
    for (const Entry& entry : entries_) {
        entry.widget->hide();
        entry.widget->deleteLater();
    }
    entries_.clear();
    if (card_) cardChanged_ = connect(card_.get(), &ObservableObject::changed, this, [this] { followSlide(); });
    followSlide();
}

void StudioEditZoneTriggersRow::followSlide()
{
    std::shared_ptr<Slide> slide = card_ ? card_->slide.get() : nullptr;
    if (slide != slide_) {
        disconnect(slideChanged_);
        slide_ = std::move(slide);
        if (slide_) slideChanged_ = connect(slide_.get(), &ObservableObject::changed, this, [this] { reconcile(); });
    }
    reconcile();
}

QList<PopoverLozengeButton*> StudioEditZoneTriggersRow::lozenges() const
{
    QList<PopoverLozengeButton*> shown;
    for (const Entry& entry : entries_) shown.append(entry.widget);
    return shown;
}

PopoverLozengeButton* StudioEditZoneTriggersRow::make(const QString& key, const QString& filename)
{
    if (key == backgroundKey) return new BackgroundImageButton(doc_, card_, slide_, undoManager_, this);
    if (key == mediaKey) return new MediaItemButton(doc_, card_, slide_, this);
    return new InlineCardImageButton(doc_, card_, filename, undoManager_, this);
}

void StudioEditZoneTriggersRow::reconcile()
{
    // The wanted lozenges, keyed so that a lozenge that stays is the same widget: image
    // lines by name and occurrence (fragment ids are new on every derivation).
    std::vector<std::pair<QString, QString>> wanted;
    if (slide_) {
        QHash<QString, int> seen;
        for (const Slide::Fragment& fragment : slide_->fragments()) {
            const auto* image = fragment.element.get<SlideFragmentElement::Image>();
            if (!image) continue;
            const int occurrence = seen[image->filename]++;
            wanted.emplace_back(imagePrefix + QString::number(occurrence) + u'/' + image->filename, image->filename);
        }
        if (slide_->backgroundImageFilename.get()) wanted.emplace_back(backgroundKey, QString());
        if (slide_->mediaItem.get()) wanted.emplace_back(mediaKey, QString());
    }

    std::vector<Entry> next;
    for (const auto& [key, filename] : wanted) {
        auto kept = std::find_if(entries_.begin(), entries_.end(),
                                 [&key](const Entry& e) { return e.widget && e.key == key; });
        PopoverLozengeButton* widget = kept != entries_.end() ? std::exchange(kept->widget, nullptr) : nullptr;
        if (auto* background = qobject_cast<BackgroundImageButton*>(widget); background && background->slide() != slide_)
            widget->deleteLater(), widget = nullptr;
        if (auto* media = qobject_cast<MediaItemButton*>(widget); media && media->slide() != slide_)
            widget->deleteLater(), widget = nullptr;
        if (!widget) widget = make(key, filename);
        if (auto* background = qobject_cast<BackgroundImageButton*>(widget)) background->refresh();
        if (auto* media = qobject_cast<MediaItemButton*>(widget)) media->refresh();
        next.push_back({key, widget});
    }
    // A lozenge that goes may be inside its own click (its popover's "Remove"): it is
    // hidden now and deleted once the event is done.
    for (Entry& entry : entries_) {
        if (!entry.widget) continue;
        entry.widget->setEditing(false);
        entry.widget->hide();
        entry.widget->deleteLater();
    }
    entries_ = std::move(next);
    for (int i = 0; i < int(entries_.size()); ++i) {
        column_->removeWidget(entries_[i].widget);
        column_->insertWidget(i, entries_[i].widget, 0, Qt::AlignRight);
        entries_[i].widget->show();
    }
    updateGeometry();
}

} // namespace vantle
