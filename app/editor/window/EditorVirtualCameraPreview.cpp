/*
 * Shows the live program in the editor window and keeps a layout picker over it for the slide of
 * the current card. The fixed widgets are built once; after that, change signals from the video
 * sources, the presentation and the live document's script all lead to rebuild, which moves the
 * script connection to the latest document and replaces the picker if its card or slide is
 * another. The picker is put in no layout here, so placeLayoutPicker sets its geometry when it is
 * made and after each resize.
 */
#include "app/editor/window/EditorVirtualCameraPreview.h"

#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/window/ProgramPictureView.h"
#include "app/editor/window/SlidePreviewBox.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/views/CameraHUDOverlay.h"
#include "app/shell/Presentation.h"
#include "app/shell/VideoSourcesState.h"
#include "app/shell/views/Badge.h"
#include "app/shell/views/TeleprompterStatusBar.h"
#include "platform/core/Defaults.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace vantle {

EditorVirtualCameraPreview::EditorVirtualCameraPreview(std::shared_ptr<TarquelleDoc> doc, QWidget* parent)
    : EditorVirtualCameraPreview(std::move(doc), VideoSourcesState::shared(), Presentation::shared(), parent)
{
}

EditorVirtualCameraPreview::EditorVirtualCameraPreview(std::shared_ptr<TarquelleDoc> doc, VideoSourcesState& state,
                                                       Presentation& presentation, QWidget* parent)
    : QWidget(parent), doc_(std::move(doc)), presentation_(presentation)
{
    // This layout must exist before buildContent, which adds content_ through layout(), and
    // buildContent must run before rebuild, which hands picture_ to the picker's maker.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    connect(&state, &ObservableObject::changed, this, &EditorVirtualCameraPreview::rebuild);
    connect(&presentation, &ObservableObject::changed, this, &EditorVirtualCameraPreview::rebuild);
    buildContent();
    rebuild();
}

void EditorVirtualCameraPreview::rebuild()
{
    followScript(presentation_.latestDoc.get());

    // The layout picker of the live card's slide, made again only when card or slide change.
    const std::shared_ptr<Card> card = presentation_.currentCard();
    const std::shared_ptr<Slide> slide = card ? card->slide.get() : nullptr;
    // A change signal that leaves both as they were keeps the picker. The two are held as shared
    // pointers, so a new card or slide can't turn up at an old one's address and pass for it. A
    // card without a slide is stored as null below and gets past this test each time, with no
    // picker to delete.
    if (card == pickerCard_ && slide == pickerSlide_) return;
    pickerCard_ = slide ? card : nullptr;
    pickerSlide_ = slide;
    delete layoutPicker_;
    layoutPicker_ = nullptr;
    const auto& make = InspectorViewMakers::installed().layoutPicker;
    if (slide && make) layoutPicker_ = make(doc_, card, slide, picture_);
    if (layoutPicker_) {
        layoutPicker_->show();
        placeLayoutPicker();
    }
}

void EditorVirtualCameraPreview::buildContent()
{
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 0,
                            style()->pixelMetric(QStyle::PM_LayoutRightMargin),
                            style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    badge_ = new Badge(tr("LIVE"), QColor(Qt::red), content_);
    top->addWidget(badge_, 0, Qt::AlignTop);
    top->addWidget(new TeleprompterStatusBar(content_), 1, Qt::AlignTop);
    column->addLayout(top);

    auto* stack = new QWidget(content_);
    auto* layers = new QStackedLayout(stack);
    layers->setStackingMode(QStackedLayout::StackAll);
    picture_ = new ProgramPictureView(stack);
    auto* hud = new CameraHUDOverlay(false, Defaults::standard(), stack);
    // StackAll shows both widgets at once; the HUD is raised so that the picture does not cover
    // it.
    layers->addWidget(hud);
    layers->addWidget(picture_);
    hud->raise();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    stack->setSizePolicy(policy);
    column->addWidget(stack, 1);
    column->addStretch(0);
    layout()->addWidget(content_);
}

void EditorVirtualCameraPreview::placeLayoutPicker()
{
    if (!layoutPicker_ || !picture_) return;
    const QRect box = picture_->pictureRect().toRect();
    const int margin = style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    layoutPicker_->setGeometry(SlidePreviewBox::cornerRect(box, layoutPicker_->sizeHint(), margin, picture_->rect()));
    layoutPicker_->raise();
}

void EditorVirtualCameraPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLayoutPicker();
}

void EditorVirtualCameraPreview::followScript(const std::shared_ptr<TarquelleDoc>& latest)
{
    // A change of the live document's current card reaches the preview through its script.
    const std::shared_ptr<Script> script = latest ? latest->script() : nullptr;
    QObject* watched = script.get();
    // scriptWatch_ is a QPointer and turns null by itself when the script is destroyed, so a dead
    // script is not disconnected below. With no live document and no script watched, both sides
    // are null and nothing is done.
    if (scriptWatch_ == watched) return;
    // Drops the connections from the old script to this widget; those from the video sources and
    // the presentation stay.
    if (scriptWatch_) disconnect(scriptWatch_, nullptr, this, nullptr);
    scriptWatch_ = watched;
    if (script)
        connect(script.get(), &ObservableObject::changed, this, &EditorVirtualCameraPreview::rebuild,
                Qt::UniqueConnection);
}

} // namespace vantle
