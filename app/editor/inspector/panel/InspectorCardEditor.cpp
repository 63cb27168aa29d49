/*
 * Builds a column of controls from what a card and its slide hold at the moment, and keeps it in
 * step with them. A change signal from either goes to scheduleRebuild, which updates the shown
 * values at once and, in a later event-loop turn, compares entriesKey with the key of the column
 * on show; only a difference makes rebuild replace the column. The controls write to the model
 * through bindings, and the signals those writes cause return by the same path. A new condition in
 * rebuild that adds or drops an entry therefore needs its part in entriesKey too, or the column
 * will not follow it.
 */
#include "app/editor/inspector/panel/InspectorCardEditor.h"

#include "app/editor/cards/CardEditorViewMakers.h"
#include "app/editor/cards/MusicPanel.h"
#include "app/shell/UndoableWrite.h"
#include "app/editor/inspector/ContentModePicker.h"
#include "app/editor/inspector/DocumentImagePicker.h"
#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/editor/inspector/MediaIngestion.h"
#include "app/editor/inspector/SegmentedControl.h"
#include "app/editor/inspector/panel/InspectorImageDropZones.h"
#include "app/editor/inspector/panel/SlideLayoutIcon.h"
#include "app/editor/window/AddContentButton.h"
#include "app/editor/window/CardRecordingButton.h"
#include "app/editor/window/IngestConfirmationView.h"
#include "app/editor/window/ScreenCapturePanel.h"
#include "app/editor/window/SharedMoviePanel.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/DocumentWindowState.h"
#include "platform/core/Log.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantle {

namespace {

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The object name is what entry() searches by, so it has to differ from the names of the other
// entries in the column.
QGroupBox* section(const QString& title, const QString& name, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 6, 6, 6);
    return box;
}

} // namespace

// The order here is also the order of the alignment segments: an activated index picks from this
// list, and refreshValues turns a layout back into its index. Index 0 is lowerThird and index 3 is
// center.
const std::vector<SlideLayout>& InspectorCardEditor::offeredLayouts()
{
    static const std::vector<SlideLayout> layouts{SlideLayout::lowerThird, SlideLayout::left, SlideLayout::right,
                                                  SlideLayout::center, SlideLayout::upperThird};
    return layouts;
}

InspectorCardEditor::InspectorCardEditor(std::shared_ptr<TarquelleDoc> document, std::shared_ptr<Card> card,
                                         std::shared_ptr<Slide> slide, DocumentWindowState& windowState,
                                         Presentation& presentation, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), card_(std::move(card)), slide_(std::move(slide)),
      windowState_(windowState), presentation_(presentation), layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("inspectorCardEditor"));
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(card_.get(), &ObservableObject::changed, this, &InspectorCardEditor::scheduleRebuild);
    // Nothing in entriesKey comes from the presentation, so its changes refresh values and never
    // need a rebuild.
    connect(&presentation_, &ObservableObject::changed, this, &InspectorCardEditor::refreshValues);
    // Called directly and not queued, so the column exists when the constructor returns. It also
    // connects the slide, through followSlide.
    rebuild();
}

InspectorCardEditor::~InspectorCardEditor() = default;

UndoManager* InspectorCardEditor::undoManager() const { return document_ ? document_->undoManager() : nullptr; }

// Looks only among the direct children of the current column: "backgroundImage" is found, but
// "removeBackgroundImage", which sits deeper in that box, is not. A result is good only until the
// next rebuild, which deletes the old column.
QWidget* InspectorCardEditor::entry(const QString& name) const
{
    if (!entries_) return nullptr;
    return entries_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

// Joins one part per condition, an absent thing giving an empty part. A slide with the inline
// image a.png on a card that has visual content and nothing else gives
// "|img:a.png|bg:-|||shared:-|||pip". Image parts follow the order of the fragments, so swapping
// two images changes the key and rebuilds their drop zones in the new order.
QString InspectorCardEditor::entriesKey() const
{
    // Everything that adds, removes or renames an entry; values shown inside entries are
    // refreshed without a rebuild.
    QStringList key;
    key << (ingestion_ ? QStringLiteral("ingest") : QString());
    const auto slide = slide_;
    if (slide) {
        for (const auto& fragment : slide->fragments())
            if (const auto* image = fragment.element.get<SlideFragmentElement::Image>()) key << QStringLiteral("img:") + image->filename;
        key << QStringLiteral("bg:") + slide->backgroundImageFilename.get().value_or(QStringLiteral("-"));
        key << (slide->mediaItem.get() ? QStringLiteral("video") : QString());
    }
    key << (card_->cameraSourceName.get() ? QStringLiteral("camera") : QString());
    key << QStringLiteral("shared:") + card_->sharedSourceName.get().value_or(QStringLiteral("-"));
    key << (card_->musicControl.get() ? QStringLiteral("music") : QString());
    const auto& triggers = card_->triggers.get();
    // A missing list and an empty one count the same, as neither gets a section. The number of
    // triggers is left out: going from one to two changes no entry of this column.
    key << (triggers && !triggers->empty() ? QStringLiteral("triggers") : QString());
    key << (card_->hasVisualContent() ? QStringLiteral("pip") : QString());
    return key.join(QLatin1Char('|'));
}

// Puts the rebuild off to a later turn, because the signal may come from a write made by a control
// in the column, and rebuilding at once would take that control away while its handler still runs.
// The flag folds several signals into one: five changes in a turn lead to a single comparison of
// keys.
void InspectorCardEditor::scheduleRebuild()
{
    refreshValues();
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    // With this editor as the timer's context, the call is dropped if the editor is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that a change arriving during the rebuild can queue another
        // turn.
        rebuildQueued_ = false;
        rebuildIfNeeded();
    });
}

void InspectorCardEditor::rebuildIfNeeded()
{
    if (entriesKey() != shownKey_) rebuild();
    else refreshValues();
}

// Moves the change connection to the current slide. The early return matters because every rebuild
// calls this: without it the connections to one slide would pile up, and a single change would
// call scheduleRebuild several times.
void InspectorCardEditor::followSlide()
{
    if (watchedSlide_ == slide_.get()) return;
    if (watchedSlide_) disconnect(watchedSlide_, nullptr, this, nullptr);
    watchedSlide_ = slide_.get();
    if (slide_) connect(slide_.get(), &ObservableObject::changed, this, &InspectorCardEditor::scheduleRebuild);
}

void InspectorCardEditor::rebuild()
{
    followSlide();
    // Taken before the entries are made, so a change during the building still differs from the
    // stored key and leads to another rebuild.
    shownKey_ = entriesKey();
    if (entries_) {
        // The old column leaves the window now but is deleted later, as one of its controls may
        // still be on the call stack.
        entries_->hide();
        entries_->setParent(nullptr);
        entries_->deleteLater();
    }
    // These pointers lead into the column just given up. refreshValues skips the null ones, and
    // pip_ stays null when the card has no visual content.
    imageZones_.clear();
    alignment_ = contrast_ = nullptr;
    removeBackground_ = nullptr;
    pip_ = demo_ = nullptr;

    auto* entries = new QWidget(this);
    entries_ = entries;
    auto* list = new QVBoxLayout(entries);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    const auto& card = card_;
    const auto& slide = slide_;
    auto* undo = undoManager();

    // The import the video panel or the record button started: its question shows as a
    // sheet over the window while it asks.
    // An import may end after the inspector has gone: both sides check it is still there.
    const QPointer<InspectorCardEditor> guard(this);
    Binding<std::shared_ptr<MediaIngestion>> ingestion(
        [this, guard] { return guard ? ingestion_ : nullptr; },
        [this, guard](std::shared_ptr<MediaIngestion> value) {
            if (!guard) return;
            ingestion_ = std::move(value);
            // Emptying the slot attaches nothing; only an import put into it gets the confirmation
            // view.
            if (ingestion_) IngestConfirmationView::attach(ingestion_, window());
        });

    auto* add = new AddContentButton(document_, windowState_, entries);
    add->setObjectName(QStringLiteral("addContent"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    list->addWidget(add, 0, Qt::AlignLeft);

    // Alignment: one undoable step per choice; the live card's program layout follows at once.
    alignment_ = [&] {
        std::vector<SegmentedControl::Segment> segments;
        for (SlideLayout layout : offeredLayouts()) segments.push_back({rawValue(layout), SlideLayoutIcon::icon(layout)});
        return new SegmentedControl(QStringLiteral("Alignment"), segments, entries);
    }();
    alignment_->setObjectName(QStringLiteral("alignment"));
    connect(alignment_, &SegmentedControl::activated, this,
            [this](int index) { writeLayout(offeredLayouts()[size_t(index)]); });
    list->addWidget(alignment_);

    contrast_ = new SegmentedControl(QStringLiteral("Contrast"),
                                     {{QStringLiteral("Light Text"), {}}, {QStringLiteral("Dark Text"), {}}}, entries);
    contrast_->setObjectName(QStringLiteral("contrast"));
    connect(contrast_, &SegmentedControl::activated, this, [this](int index) {
        // The binding captures the slide and a weak card but not this editor, so it stays usable
        // after the editor has gone. The value lives in the slide, so the card's willChange is
        // emitted by hand, before the write; sitting in the setter, it goes with every write
        // through the binding.
        const std::weak_ptr<Card> weakCard = card_;
        const auto target = slide_;
        Binding<bool> darkText([target] { return target->darkText.get(); },
                               [target, weakCard](bool value) {
                                   if (auto c = weakCard.lock()) emit c->willChange();
                                   target->darkText = value;
                               });
        // Segment 1 is "Dark Text", so index 1 writes true and index 0 false.
        UndoableWrite::write(undoManager(), darkText, index == 1);
        refreshValues();
    });
    list->addWidget(contrast_);

    // A drop zone per inline image, in the order of the image lines.
    for (const auto& fragment : slide->fragments())
        if (const auto* image = fragment.element.get<SlideFragmentElement::Image>()) {
            QWidget* zone =
                InspectorImageDropZones::make(document_, card, slide, SlideImageType::fragment(image->filename), entries);
            imageZones_.push_back(zone);
            list->addWidget(zone);
        }

    if (slide->backgroundImageFilename.get()) {
        auto* box = section(QStringLiteral("Background Image"), QStringLiteral("backgroundImage"), entries);
        const std::weak_ptr<Card> weakCard = card;
        Binding<SlideContentMode> mode([slide] { return slide->backgroundMode.get(); },
                                       [slide, weakCard](SlideContentMode value) {
                                           if (auto c = weakCard.lock()) emit c->willChange();
                                           slide->backgroundMode = value;
                                       });
        Binding<std::optional<QString>> background([slide] { return slide->backgroundImageFilename.get(); },
                                                   [slide, weakCard](std::optional<QString> value) {
                                                       if (auto c = weakCard.lock()) emit c->willChange();
                                                       slide->backgroundImageFilename = std::move(value);
                                                   });
        // The callbacks below look the manager up through this guarded pointer, so one destroyed
        // in the meantime reads as null and does not dangle.
        QPointer<UndoManager> manager(undo);
        // Two bindings are stacked here: `mode` changes the slide, and the outer one handed to the
        // picker sends each choice through UndoableWrite. Giving `mode` itself to the picker would
        // change the slide without an undo step. The image picker below is wired the same way.
        box->layout()->addWidget(new ContentModePicker(
            Binding<SlideContentMode>([mode] { return mode.get(); }, [mode, manager](SlideContentMode value) {
                UndoableWrite::write(manager.data(), mode, value);
            }),
            box));
        box->layout()->addWidget(new DocumentImagePicker(
            document_, Binding<std::optional<QString>>([background] { return background.get(); },
                                                       [background, manager](std::optional<QString> value) {
                                                           UndoableWrite::write(manager.data(), background, std::move(value));
                                                       }),
            box));
        auto* zoneHolder = new QWidget(box);
        auto* grid = new QGridLayout(zoneHolder);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(InspectorImageDropZones::make(document_, card, slide, SlideImageType::background(), zoneHolder), 0, 0);
        removeBackground_ = new QToolButton(zoneHolder);
        removeBackground_->setObjectName(QStringLiteral("removeBackgroundImage"));
        removeBackground_->setIcon(SystemSymbol::icon(QStringLiteral("trash")));
        removeBackground_->setText(QStringLiteral("Remove"));
        removeBackground_->setToolTip(QStringLiteral("Remove"));
        // Writes an empty optional, which turns the key's "bg:" part into "bg:-". The rebuild that
        // follows drops this whole section, the clicked button included, which is one case where
        // the delay in scheduleRebuild is needed.
        connect(removeBackground_, &QToolButton::clicked, this, [background, manager] {
            UndoableWrite::write(manager.data(), background, std::optional<QString>());
        });
        // Shares cell (0, 0) with the drop zone, so the button lies over the zone's corner and
        // takes no room of its own.
        grid->addWidget(removeBackground_, 0, 0, Qt::AlignTop | Qt::AlignRight);
        box->layout()->addWidget(zoneHolder);
        list->addWidget(box);
    }

    if (slide->mediaItem.get()) {
        auto* box = section(QStringLiteral("Video"), QStringLiteral("video"), entries);
        box->layout()->addWidget(new SharedMoviePanel(document_, card, ingestion, box));
        list->addWidget(box);
    }

    // Gets the same ingestion binding as the video panel above, so both work on one slot and an
    // import started in either is seen by the other.
    auto* record = new CardRecordingButton(card, ingestion, document_, entries);
    record->setObjectName(QStringLiteral("recordButton"));
    list->addWidget(record);

    // The camera entry depends on three things: a source name, an installed maker and a widget
    // from that maker. If one is missing, the entry is left out and the rest of the column is
    // built as usual.
    if (card->cameraSourceName.get())
        if (const auto& make = CardEditorViewMakers::installed().sharedCameraPanel)
            if (QWidget* camera = make(document_, card, entries)) {
                camera->setObjectName(QStringLiteral("secondCamera"));
                list->addWidget(camera);
            }

    if (card->sharedSourceName.get()) {
        // The panel's chosen-source face: the name, the button that clears it (undoable),
        // the card's URL triggers and a phone's or tablet's device frame.
        auto* box = section(QStringLiteral("Screen Sharing"), QStringLiteral("screenSharing"), entries);
        box->layout()->addWidget(new ScreenCapturePanel(card, undo, box, ScreenCapturePanel::DeviceNames::iPadOrPhone));
        list->addWidget(box);
    }

    if (card->musicControl.get()) {
        const std::vector<MusicControl::Action> actions{MusicControl::Action::start, MusicControl::Action::fade,
                                                        MusicControl::Action::pause, MusicControl::Action::resume,
                                                        MusicControl::Action::stop};
        auto* music = new MusicPanel(document_, card, actions, entries);
        music->setObjectName(QStringLiteral("music"));
        list->addWidget(music);
    }

    if (const auto& triggers = card->triggers.get(); triggers && !triggers->empty()) {
        // The box is made whether or not a maker supplies an editor, so an entry named "triggers"
        // exists whenever the card has at least one.
        auto* box = section(QStringLiteral("Triggers"), QStringLiteral("triggers"), entries);
        if (const auto& make = InspectorViewMakers::installed().triggersListEditor)
            if (QWidget* editor = make(card, false, box)) box->layout()->addWidget(editor);
        list->addWidget(box);
    }

    if (card->hasVisualContent()) {
        pip_ = new QCheckBox(QStringLiteral("Picture In Picture?"), entries);
        pip_->setObjectName(QStringLiteral("pictureInPicture"));
        // Qt emits clicked for the user's action but not for setChecked, so showing a value in
        // refreshValues does not write it back.
        connect(pip_, &QCheckBox::clicked, this, &InspectorCardEditor::writePictureInPicture);
        list->addWidget(pip_);
    }

    demo_ = new QCheckBox(QStringLiteral("Demo Mode"), entries);
    demo_->setObjectName(QStringLiteral("demoMode"));
    connect(demo_, &QCheckBox::clicked, this, [this](bool on) {
        const std::weak_ptr<Card> weakCard = card_;
        // The flag belongs to the card itself, so this setter emits no willChange by hand as the
        // slide's setters do. With the card gone, the getter reads false and the setter does
        // nothing.
        Binding<bool> demoMode([weakCard] { auto c = weakCard.lock(); return c && c->demoMode.get(); },
                               [weakCard](bool value) {
                                   if (auto c = weakCard.lock()) c->demoMode = value;
                               });
        UndoableWrite::write(undoManager(), demoMode, on);
        refreshValues();
    });
    list->addWidget(demo_, 0, Qt::AlignHCenter);

    layout_->addWidget(entries);
    // The new controls carry no model values yet; this fills them in.
    refreshValues();
}

void InspectorCardEditor::refreshValues()
{
    if (alignment_) {
        const auto& layouts = offeredLayouts();
        const auto found = std::find(layouts.begin(), layouts.end(), slide_->layout.get());
        // A layout that is not among the offered ones gives -1, so no segment is claimed for it.
        alignment_->setSelected(found == layouts.end() ? -1 : int(found - layouts.begin()));
    }
    if (contrast_) contrast_->setSelected(slide_->darkText.get() ? 1 : 0);
    if (pip_) {
        // Holds back the box's signals while the model's value is copied into it; the same is done
        // for demo mode below.
        const QSignalBlocker blocker(pip_);
        pip_->setChecked(card_->pictureInPicture.get());
    }
    if (demo_) {
        const QSignalBlocker blocker(demo_);
        demo_->setChecked(card_->demoMode.get());
    }
}

// Keeps the update of the program output inside the binding's setter and not after the write, so
// that it goes with every write made through the binding and not just with this first one.
void InspectorCardEditor::writeLayout(SlideLayout layout)
{
    const std::weak_ptr<Card> weakCard = card_;
    const auto slide = slide_;
    Presentation* presentation = &presentation_;
    Binding<SlideLayout> binding([slide] { return slide->layout.get(); },
                                 [slide, weakCard, presentation](SlideLayout value) {
                                     // Locked once for the whole setter, so the card lives from
                                     // willChange to updateLayout. If it has gone, the slide still
                                     // gets its layout and only the output step is skipped.
                                     auto card = weakCard.lock();
                                     if (card) emit card->willChange();
                                     slide->layout = value;
                                     if (!card) return;
                                     // The card on the program output shows the new layout at once.
                                     if (const auto current = presentation->currentCard(); current && current->id() == card->id())
                                         presentation->updateLayout(card);
                                 });
    UndoableWrite::write(undoManager(), binding, layout);
    refreshValues();
}

void InspectorCardEditor::writePictureInPicture(bool on)
{
    logLine(QStringLiteral("toggling pip from  ") + boolText(card_->pictureInPicture.get()));
    // Stored before updateLayout is called, so that the output can be laid out from the new value.
    card_->pictureInPicture = on;
    logLine(QStringLiteral("to ") + boolText(on));
    // The live card is found through the document's script here, whereas writeLayout asks the
    // presentation; both then compare ids.
    if (const auto current = document_->script()->findCurrentCard(document_->script()->cards());
        current && current->id() == card_->id())
        presentation_.updateLayout(card_);
    refreshValues();
}

} // namespace vantle
