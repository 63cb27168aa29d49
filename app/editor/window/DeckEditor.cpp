/*
 * Shows one card as a slide over the camera, with a title that follows the card's place in the
 * script. refresh does all the updating: it runs once at construction, at once when the card
 * changes, and from the event loop when the script's card list changes. It compares what the box
 * holds with what the card now asks for, and rebuilds the slide editor just when the slide object
 * is another one. The slide editor is looked up among the box's children instead of being kept in
 * a field, so the layers have to stay below the box.
 */
#include "app/editor/window/DeckEditor.h"

#include "app/editor/window/DeckSlideEditor.h"
#include "app/editor/window/MainCameraFeed.h"
#include "app/editor/window/SlidePreviewBox.h"
#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/views/Badge.h"
#include "app/sources/views/CaptureVideoPreviewView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vantle {

namespace {

// The full-size camera behind the slide: the main camera's own preview filling the box,
// on the no-picture colour while the main camera is no capture device.
class CameraLayer : public QWidget {
public:
    CameraLayer(VideoSourcesState& videoSourcesState, QWidget* parent)
        : QWidget(parent), feed_(new MainCameraFeed(videoSourcesState, this))
    {
        // showsFullSizeCamera finds the layer by this name, so the two must stay the same.
        setObjectName(QStringLiteral("cameraLayer"));
        // The feed can replace its view at any time, and a new view has no geometry until it is
        // placed here.
        connect(feed_, &MainCameraFeed::viewChanged, this, &CameraLayer::placeView);
        placeView();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), MainCameraFeed::noPictureColor());
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placeView();
    }

private:
    void placeView()
    {
        // Without a view there is nothing to place, and the colour from paintEvent is what shows.
        if (auto* view = feed_->view()) view->setGeometry(rect());
    }

    MainCameraFeed* feed_;
};

} // namespace

DeckEditor::DeckEditor(std::shared_ptr<TarquelleDoc> doc, VideoSourcesState& videoSourcesState,
                       std::shared_ptr<Card> card, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), videoSourcesState_(videoSourcesState), card_(std::move(card))
{
    setObjectName(QStringLiteral("deckEditor"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 8, 0);
    auto* badge = new Badge(QStringLiteral("PREVIEW"), QColor(255, 255, 255, 40), this);
    badge->setObjectName(QStringLiteral("previewBadge"));
    header->addWidget(badge);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("deckEditorTitle"));
    title_->setStyleSheet(QStringLiteral("color: white"));
    header->addWidget(title_);
    header->addStretch(1);
    layout->addLayout(header);
    box_ = new SlidePreviewBox(this);
    // The box takes the room it needs before the spaces round it do.
    layout->addWidget(box_, 2);

    connect(card_.get(), &Card::changed, this, &DeckEditor::refresh);
    // Queued, so the title is worked out after the change to the list has finished and not in the
    // middle of it.
    doc_->script()->sinkCards(this, [this](const Script::CardList&) { QMetaObject::invokeMethod(this, &DeckEditor::refresh, Qt::QueuedConnection); });
    refresh();
}

DeckEditor::~DeckEditor() = default;

QString DeckEditor::title(const TarquelleDoc& doc, const Card& card)
{
    const auto& cards = doc.script()->cards();
    qint64 index = 0;
    // Cards are matched by id, not by pointer. A match at i = 2 gives "Card 3"; without a match
    // index stays 0.
    for (qint64 i = 0; i < qint64(cards.size()); ++i)
        if (card.hasSameID(cards[size_t(i)].get())) {
            index = i;
            break;
        }
    return QStringLiteral("Card %1").arg(index + 1);
}

QString DeckEditor::title() const { return title(*doc_, *card_); }

DeckSlideEditor* DeckEditor::slideEditor() const { return box_->findChild<DeckSlideEditor*>(); }

bool DeckEditor::showsFullSizeCamera() const
{
    // isHidden tells what refresh last set, even while the window itself is not on screen, where
    // isVisible would be false.
    const auto* camera = box_->findChild<QWidget*>(QStringLiteral("cameraLayer"));
    return camera && !camera->isHidden();
}

void DeckEditor::refresh()
{
    title_->setText(title());
    // The camera moves into the bubble when the card shows video content in picture-in-picture.
    const bool cameraBehind = !(card_->hasVideoContent() && card_->pictureInPicture.get());
    const auto& slide = card_->slide.get();
    auto* camera = box_->findChild<CameraLayer*>();
    DeckSlideEditor* slideEditor = this->slideEditor();
    // The editor carries its slide's address as a property, so this compares identity: edits
    // within the same slide keep the editor, another slide object replaces it. A card without a
    // slide counts as changed just while an old editor is still there.
    const bool slideChanged = slide ? !slideEditor || slideEditor->property("slide").value<quintptr>() != quintptr(slide.get())
                                    : slideEditor != nullptr;
    if (!camera || slideChanged) {
        QList<QWidget*> layers;
        if (!camera) camera = new CameraLayer(videoSourcesState_, box_);
        layers.append(camera);
        if (slideChanged) {
            // The old editor goes before the new one is made, so a search of the box cannot find
            // two.
            delete slideEditor;
            slideEditor = nullptr;
            if (slide) {
                slideEditor = new DeckSlideEditor(doc_, card_, slide, videoSourcesState_, box_);
                slideEditor->setProperty("slide", QVariant::fromValue(quintptr(slide.get())));
            }
        }
        // The layers run from back to front, the camera first and the slide over it.
        if (slideEditor) layers.append(slideEditor);
        box_->setLayers(layers);
        if (slideChanged) {
            // The layout picker of the inspector, for a card with a slide.
            const auto& makeLayoutPicker = InspectorViewMakers::installed().layoutPicker;
            // The picker is made for one particular slide, so it is replaced together with the
            // slide editor. It is null for a card without a slide or when no maker is installed.
            box_->setCornerWidget(slide && makeLayoutPicker ? makeLayoutPicker(doc_, card_, slide, box_) : nullptr);
        }
    }
    // Outside the block above, because picture-in-picture or the card's video content can change
    // while the slide stays the same.
    camera->setVisible(cameraBehind);
}

} // namespace vantle
