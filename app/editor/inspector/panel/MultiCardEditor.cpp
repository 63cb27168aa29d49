/*
 * Edits the layout, camera source, shared source and two flags of all selected cards together.
 * refresh() reads each field over the selection and shows the common value, marking a disagreement
 * by half opacity or, for the shared source, by a text. Each control's write method hands the
 * current selection with a getter and a setter to MultiCardWrite and then refreshes. The editor
 * holds no copy of the values: it follows the selection, the cards and their slides, and reads
 * them again on every change.
 */
#include "app/editor/inspector/panel/MultiCardEditor.h"

#include "app/editor/inspector/SegmentedControl.h"
#include "app/editor/inspector/panel/InspectorCardEditor.h"
#include "app/editor/inspector/panel/MultiCardWrite.h"
#include "app/editor/inspector/panel/SlideLayoutIcon.h"
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/VideoSources.h"
#include "app/sources/views/ControlPadWindowCaptureSelector.h"
#include "app/sources/views/VideoSourcePickerControl.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace vantle {

namespace {

bool readPictureInPicture(const Card& card) { return card.pictureInPicture.get(); }
bool readDemoMode(const Card& card) { return card.demoMode.get(); }

// A card without a slide yields nullopt, which takes part in comparisons as a value of its own.
std::optional<SlideLayout> layoutOf(const Card& card)
{
    const auto slide = card.slide.get();
    return slide ? std::optional<SlideLayout>(slide->layout.get()) : std::nullopt;
}

// The distinct values of a field over the cards, in first-seen order.
template <typename T, typename Read>
std::vector<T> distinctValues(const std::vector<std::shared_ptr<Card>>& cards, Read read)
{
    // The search is linear and needs only ==, so it also works for optionals and enums. Layouts A,
    // B, A give {A, B}; an empty selection gives an empty list.
    std::vector<T> values;
    for (const auto& card : cards) {
        T value = read(*card);
        if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(std::move(value));
    }
    return values;
}

// Nullopt has three meanings here: the cards differ, they agree on having no value, or there are
// no cards. Callers that must tell these apart ask the matching distinct count as well.
template <typename T, typename Read>
std::optional<T> commonOptional(const std::vector<std::shared_ptr<Card>>& cards, Read read)
{
    const auto values = distinctValues<std::optional<T>>(cards, read);
    return values.size() == 1 ? values.front() : std::nullopt;
}

// The control takes ownership of its effect, so one is created on the first call and reused by
// later ones.
void setOpacity(QWidget* control, bool agree)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(control->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(control);
        control->setGraphicsEffect(effect);
    }
    effect->setOpacity(agree ? 1.0 : 0.5);
}

} // namespace

const QString MultiCardEditor::multipleValuesText = QStringLiteral("Multiple values selected");

std::optional<SlideLayout> MultiCardEditor::commonLayout(const std::vector<std::shared_ptr<Card>>& cards)
{
    return commonOptional<SlideLayout>(cards, layoutOf);
}

std::optional<QString> MultiCardEditor::commonCameraSource(const std::vector<std::shared_ptr<Card>>& cards)
{
    return commonOptional<QString>(cards, [](const Card& card) { return card.cameraSourceName.get(); });
}

std::optional<QString> MultiCardEditor::commonSharedSource(const std::vector<std::shared_ptr<Card>>& cards)
{
    return commonOptional<QString>(cards, [](const Card& card) { return card.sharedSourceName.get(); });
}

// False for a mixed selection and for an empty one, not only when the flag is off everywhere.
// distinctFlags() separates the mixed case, where it returns 2.
bool MultiCardEditor::commonFlag(const std::vector<std::shared_ptr<Card>>& cards, bool (*read)(const Card&))
{
    const auto values = distinctValues<bool>(cards, read);
    return values.size() == 1 && values.front();
}

// Cards without a slide count as one value together: two cards with the same layout and one
// without a slide give 2, so the picker is dimmed.
size_t MultiCardEditor::distinctLayouts(const std::vector<std::shared_ptr<Card>>& cards)
{
    return distinctValues<std::optional<SlideLayout>>(cards, layoutOf).size();
}

size_t MultiCardEditor::distinctSharedSources(const std::vector<std::shared_ptr<Card>>& cards)
{
    return distinctValues<std::optional<QString>>(cards, [](const Card& card) { return card.sharedSourceName.get(); })
        .size();
}

size_t MultiCardEditor::distinctFlags(const std::vector<std::shared_ptr<Card>>& cards, bool (*read)(const Card&))
{
    return distinctValues<bool>(cards, read).size();
}

// A control that never got an effect is fully opaque.
double MultiCardEditor::opacity(const QWidget* control)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(control->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

MultiCardEditor::MultiCardEditor(std::shared_ptr<TarquelleDoc> document, DocumentWindowState& windowState,
                                 Presentation& presentation, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), windowState_(windowState), presentation_(presentation)
{
    setObjectName(QStringLiteral("multiCardEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(QStringLiteral("Multiple cards selected"), this);
    outer->addWidget(box);
    auto* list = new QVBoxLayout(box);
    list->setSpacing(10);

    // The segments follow offeredLayouts(), so a segment's index is also the index of its layout.
    // The handler below and refresh() both rely on this order.
    std::vector<SegmentedControl::Segment> segments;
    for (SlideLayout layout : InspectorCardEditor::offeredLayouts())
        segments.push_back({rawValue(layout), SlideLayoutIcon::icon(layout)});
    layout_ = new SegmentedControl(QStringLiteral("Layout"), segments, box);
    layout_->setObjectName(QStringLiteral("layout"));
    connect(layout_, &SegmentedControl::activated, this,
            [this](int index) { writeLayout(InspectorCardEditor::offeredLayouts()[size_t(index)]); });
    list->addWidget(layout_);

    // The second camera needs the real video sources; without them the row is left out.
    if (auto* sources = dynamic_cast<VideoSources*>(VideoSourcesState::installed())) {
        // The binding stores nothing: each read works out the common source of the current
        // selection, and each write goes to that selection with undo.
        auto* picker = new VideoSourcePickerControl(
            Binding<std::optional<QString>>([this] { return commonCameraSource(cards()); },
                                            [this](std::optional<QString> name) { writeCameraSource(name); }),
            *sources, Settings::shared(), box);
        picker->setObjectName(QStringLiteral("cameraSource"));
        camera_ = picker;
        list->addWidget(picker);
    }

    auto* sharedRow = new QWidget(box);
    auto* sharedLayout = new QHBoxLayout(sharedRow);
    sharedLayout->setContentsMargins(0, 0, 0, 0);
    sharedLayout->addWidget(new QLabel(QStringLiteral("Shared"), sharedRow));
    shared_ = new QToolButton(sharedRow);
    shared_->setObjectName(QStringLiteral("sharedSource"));
    shared_->setPopupMode(QToolButton::InstantPopup);
    shared_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    shared_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* menu = new QMenu(shared_);
    shared_->setMenu(menu);
    // Filled on every opening, because the capture sources and the presented card may have changed
    // since the last one.
    connect(menu, &QMenu::aboutToShow, this, &MultiCardEditor::fillSharedSourceMenu);
    sharedLayout->addWidget(shared_, 1);
    list->addWidget(sharedRow);

    pip_ = new QCheckBox(QStringLiteral("Picture In Picture"), box);
    pip_->setObjectName(QStringLiteral("pictureInPicture"));
    // Connected to clicked, which a press by the user emits but setChecked() does not. With
    // toggled, showing a value could be taken for an edit.
    connect(pip_, &QCheckBox::clicked, this, &MultiCardEditor::writePictureInPicture);
    list->addWidget(pip_);
    demo_ = new QCheckBox(QStringLiteral("Demo Mode"), box);
    demo_->setObjectName(QStringLiteral("demoMode"));
    connect(demo_, &QCheckBox::clicked, this, &MultiCardEditor::writeDemoMode);
    list->addWidget(demo_);

    // Offered but without an action: nothing says what it would delete.
    deleteAll_ = new QPushButton(QStringLiteral("Delete All"), box);
    deleteAll_->setObjectName(QStringLiteral("deleteAll"));
    list->addWidget(deleteAll_, 0, Qt::AlignLeft);

    // The call is queued, so followCards() reads the selection in a later turn of the event loop
    // and not inside the callback. With `this` as its context, a call still waiting when the
    // editor is destroyed is dropped.
    windowState_.selectedCards.sink(this, [this](const auto&) {
        QMetaObject::invokeMethod(this, [this] { followCards(); refresh(); }, Qt::QueuedConnection);
    });
    followCards();
    refresh();
}

MultiCardEditor::~MultiCardEditor() = default;

// Returns a copy, so a caller's list stays whole even if the selection changes while it is being
// worked through.
std::vector<std::shared_ptr<Card>> MultiCardEditor::cards() const { return windowState_.selectedCards.get(); }

UndoManager* MultiCardEditor::undoManager() const { return document_ ? document_->undoManager() : nullptr; }

// The returned function outlives the editor inside undo steps, so it holds a guarded pointer to
// the window state and nothing of `this`.
std::function<void()> MultiCardEditor::notifier() const
{
    // Undo can run after this section is gone; the window state may be gone too.
    return [state = QPointer<DocumentWindowState>(&windowState_)] {
        if (state) emit state->willChange();
    };
}

// Tells the source selector whether the presented card is among the selected ones. Cards are
// matched by id, and without a presented card the answer is false.
bool MultiCardEditor::appliesSharedSourceNow() const
{
    const auto current = presentation_.currentCard();
    if (!current) return false;
    const auto selected = cards();
    return std::any_of(selected.begin(), selected.end(), [&](const auto& card) { return card->id() == current->id(); });
}

void MultiCardEditor::followCards()
{
    // Ends just the stored card and slide connections. Without this, cards that left the selection
    // would still trigger refresh(), and cards that stayed would trigger it twice.
    for (const auto& connection : cardConnections_) disconnect(connection);
    cardConnections_.clear();
    // Any card or slide change (an undo too) shows the values again.
    for (const auto& card : cards()) {
        cardConnections_.push_back(connect(card.get(), &ObservableObject::changed, this, &MultiCardEditor::refresh));
        if (const auto slide = card->slide.get())
            cardConnections_.push_back(connect(slide.get(), &ObservableObject::changed, this, &MultiCardEditor::refresh));
    }
}

void MultiCardEditor::refresh()
{
    const auto selected = cards();
    const auto& layouts = InspectorCardEditor::offeredLayouts();
    // Index -1 leaves no segment selected. That covers differing layouts, cards without a slide
    // and a common layout that is not offered. In the last case all cards agree, so the picker
    // stays at full opacity.
    const auto layout = commonLayout(selected);
    const auto found = layout ? std::find(layouts.begin(), layouts.end(), *layout) : layouts.end();
    layout_->setSelected(found == layouts.end() ? -1 : int(found - layouts.begin()));
    setOpacity(layout_, distinctLayouts(selected) < 2);

    if (auto* picker = qobject_cast<VideoSourcePickerControl*>(camera_)) picker->refresh();

    // The count is asked first because commonSharedSource() gives nullopt both for differing
    // sources and for none. Sources "A" and "B" show the multiple-values text; two cards without a
    // source show an empty one.
    shared_->setText(distinctSharedSources(selected) > 1 ? multipleValuesText
                                                         : commonSharedSource(selected).value_or(QString()));

    {
        // setChecked() emits toggled when the value changes; the blocker keeps that signal in
        // while a model value is merely being shown.
        const QSignalBlocker blocker(pip_);
        pip_->setChecked(commonFlag(selected, readPictureInPicture));
    }
    // Tells two unchecked states apart: full opacity means off on every card, half opacity means
    // the cards differ.
    setOpacity(pip_, distinctFlags(selected, readPictureInPicture) < 2);
    {
        const QSignalBlocker blocker(demo_);
        demo_->setChecked(commonFlag(selected, readDemoMode));
    }
    setOpacity(demo_, distinctFlags(selected, readDemoMode) < 2);
}

// Without an installed screen capture the menu is left empty.
void MultiCardEditor::fillSharedSourceMenu()
{
    QMenu* menu = shared_->menu();
    menu->clear();
    auto* capture = dynamic_cast<ScreenCapture*>(ScreenCaptureState::installed());
    if (!capture) return;
    // Whether a choice applies to the running presentation is settled when the menu opens, not
    // when an item is picked.
    auto* selector = new ControlPadWindowCaptureSelector(
        *capture, [this](const QString& name) { writeSharedSource(name); }, appliesSharedSourceNow(), menu);
    selector->populate(menu);
}

void MultiCardEditor::writeLayout(std::optional<SlideLayout> layout)
{
    if (!layout) return;
    // The value type is optional because layoutOf() reads nullopt from a card without a slide, and
    // that old value can come back to the setter on undo.
    MultiCardWrite<std::optional<SlideLayout>>::write(
        undoManager(), cards(), layoutOf,
        [](Card& card, const std::optional<SlideLayout>& value) {
            // Cards without a slide are left alone, and so is an undo to no layout.
            const auto slide = card.slide.get();
            if (!slide || !value) return;
            // The layout is stored in the slide, so the card has to announce the change itself for
            // its own observers.
            emit card.willChange();
            slide->layout = *value;
        },
        layout, notifier());
    // Shows the new common value at once; the change signals of the cards may lead to the same
    // call again, which is harmless because refresh() only reads the model.
    refresh();
}

// A nullopt name is written like any other value and clears the camera source of the cards.
void MultiCardEditor::writeCameraSource(const std::optional<QString>& name)
{
    MultiCardWrite<std::optional<QString>>::write(
        undoManager(), cards(), [](const Card& card) { return card.cameraSourceName.get(); },
        [](Card& card, const std::optional<QString>& value) { card.cameraSourceName = value; }, name);
    refresh();
}

void MultiCardEditor::writeSharedSource(const std::optional<QString>& name)
{
    MultiCardWrite<std::optional<QString>>::write(
        undoManager(), cards(), [](const Card& card) { return card.sharedSourceName.get(); },
        [](Card& card, const std::optional<QString>& value) { card.sharedSourceName = value; }, name,
        notifier());
    refresh();
}

// In a mixed selection the box is shown unchecked, so the first click passes true. With the flag
// on for one card of three, that click asks for it on all three, and the box then shows checked at
// full opacity.
void MultiCardEditor::writePictureInPicture(bool on)
{
    MultiCardWrite<bool>::write(
        undoManager(), cards(), readPictureInPicture, [](Card& card, const bool& value) { card.pictureInPicture = value; },
        on, notifier());
    refresh();
}

// Follows the same path as the picture-in-picture write: one value for the whole selection, with
// the notifier passed along for undo.
void MultiCardEditor::writeDemoMode(bool on)
{
    MultiCardWrite<bool>::write(
        undoManager(), cards(), readDemoMode, [](Card& card, const bool& value) { card.demoMode = value; }, on,
        notifier());
    refresh();
}

} // namespace vantle
