/*
 * Switches a stacked widget between two faces, a list of sources and the chosen source, according
 * to the card's sharedSourceName. A click on a row or on the clear button writes only to the card;
 * the card's sink then calls redraw, which fills the matching face from the value it is handed and
 * brings it to the front. A change of the capture state refills the list, and a change of the
 * frame catalogue refills the chosen face, each only while that face is in use. The frame picker
 * stores its choice under shownName_, the name last redrawn.
 */
#include "app/editor/window/ScreenCapturePanel.h"

#include "app/editor/inspector/InspectorViewMakers.h"
#include "app/model/Card.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/AppIcon.h"
#include "app/shell/views/AppLabel.h"
#include "app/sources/DeviceFrameCatalogue.h"
#include "app/sources/ScreenCapture.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/UndoManager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantle {

const QString ScreenCapturePanel::frameKeyPrefix = QStringLiteral("frame-for-");

// The casts give null when nothing is installed or the installed object is of another type. The
// panel works with either pointer null: the list then holds its three headers only, and the frame
// picker stays empty.
ScreenCapturePanel::ScreenCapturePanel(std::shared_ptr<Card> card, UndoManager* undoManager, QWidget* parent,
                                       DeviceNames deviceNames)
    : ScreenCapturePanel(std::move(card), undoManager, dynamic_cast<ScreenCapture*>(ScreenCaptureState::installed()),
                         dynamic_cast<DeviceFrameCatalogue*>(AppleDeviceFrames::installed()), parent, deviceNames)
{
}

// The initialisers run in the order the header declares the fields, so faces_ must stay declared
// before list_ and chosen_, and chosen_ before clear_ and frames_, which take it as parent. The
// card must not be null. The capture state and the catalogue are borrowed and are used again on
// later shows and clicks, so they must outlive the panel.
ScreenCapturePanel::ScreenCapturePanel(std::shared_ptr<Card> card, UndoManager* undoManager, ScreenCapture* state,
                                       DeviceFrameCatalogue* deviceFrames, QWidget* parent, DeviceNames deviceNames)
    : QWidget(parent), card_(std::move(card)), undoManager_(undoManager), state_(state), deviceFrames_(deviceFrames),
      deviceNames_(deviceNames), faces_(new QStackedWidget(this)), list_(new QTreeWidget(faces_)),
      chosen_(new QWidget(faces_)), chosenRow_(new QHBoxLayout), clear_(new QToolButton(chosen_)),
      frames_(new QComboBox(chosen_))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(faces_);

    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { choose(item); });
    faces_->addWidget(list_);

    auto* column = new QVBoxLayout(chosen_);
    QHBoxLayout* top = chosenRow_;
    top->addStretch(1);
    clear_->setIcon(SystemSymbol::icon(QStringLiteral("xmark")));
    clear_->setAutoRaise(true);
    // Nothing is redrawn here: storing no name reaches the card's sink, which brings the list
    // back. The QPointer gives null once the undo manager is gone, not a dangling pointer.
    connect(clear_, &QToolButton::clicked, this,
            [this] { card_->setSharedSourceName(std::nullopt, undoManager_.data()); });
    top->addWidget(clear_);
    column->addLayout(top);
    // The maker may be absent; triggers_ then stays null and the column goes without the editor.
    if (const auto& make = InspectorViewMakers::installed().triggersListEditor) triggers_ = make(card_, true, chosen_);
    if (triggers_) column->addWidget(triggers_);
    auto* frameRow = new QFormLayout;
    frameRow->addRow(tr("Frame"), frames_);
    column->addLayout(frameRow);
    column->addStretch(1);
    connect(frames_, &QComboBox::activated, this, [this](int index) {
        if (filling_ || !deviceFrames_ || !shownName_) return;
        const QString sha = frames_->itemData(index).toString();
        if (sha.isEmpty()) return;
        // Every view of the catalogue redraws for the new choice.
        emit deviceFrames_->willChange();
        // The write stands between willChange and changed, so a view that reads the choice on
        // changed finds it stored. For the source "iPhone" the key is "frame-for-iPhone".
        Defaults::standard().setValue(frameKeyPrefix + *shownName_, Json(sha.toStdString()));
        emit deviceFrames_->changed();
    });
    faces_->addWidget(chosen_);

    // The sink hands over the new name before the card stores it.
    card_->sharedSourceName.sink(this, [this](const std::optional<QString>& name) { redraw(name); });
    // Changes that arrive while the chosen face shows are skipped without loss, since redraw
    // refills the list before showing it again.
    if (state_) connect(state_, &ObservableObject::changed, this, [this] {
        if (showsList()) fillList();
    });
    if (deviceFrames_) connect(deviceFrames_, &ObservableObject::changed, this, [this] {
        if (shownName_) fillChosen(*shownName_);
    });
    redraw(card_->sharedSourceName.get());
}

bool ScreenCapturePanel::namesDevice(const QString& sourceName, DeviceNames deviceNames)
{
    const QLatin1String phone(deviceNames == DeviceNames::iPadOrIPhone ? "iPhone" : "Phone");
    return sourceName.contains(QLatin1String("iPad")) || sourceName.contains(phone);
}

AppLabel* ScreenCapturePanel::chosenLabel() const { return chosenLabel_; }

QLabel* ScreenCapturePanel::chosenName() const { return chosenLabel_ ? chosenLabel_->titleLabel() : nullptr; }

bool ScreenCapturePanel::showsList() const { return faces_->currentWidget() == list_; }

// Compares with the translated header text and looks at top-level items only, so an application
// row of the same name is not found. The item lives until the next fillList, which deletes every
// item.
QTreeWidgetItem* ScreenCapturePanel::section(const QString& title) const
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->text(0) == title) return list_->topLevelItem(i);
    return nullptr;
}

void ScreenCapturePanel::choose(QTreeWidgetItem* row)
{
    // isValid tells a header, which has no name stored, from a row whose name is merely empty.
    if (!row || !row->data(0, nameRole).isValid()) return;   // a section header
    card_->setSharedSourceName(row->data(0, nameRole).toString(), undoManager_.data());
}

// Works from its argument and not from the card, which still holds the old name while the sink
// runs.
void ScreenCapturePanel::redraw(const std::optional<QString>& sharedSourceName)
{
    const bool list = !sharedSourceName.has_value();
    // Stored before the filling, so that a catalogue change arriving from here on refills the face
    // for the new name.
    shownName_ = sharedSourceName;
    if (list) {
        fillList();
        // The face is switched before fresh lists are asked for, because the handler of the
        // capture state's changed signal refills the list only while showsList() is true.
        faces_->setCurrentWidget(list_);
        // Each showing of the list asks for fresh content.
        if (isVisible()) refreshLists();
    } else {
        fillChosen(*sharedSourceName);
        faces_->setCurrentWidget(chosen_);
    }
    listShown_ = list;
}

void ScreenCapturePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Covers what redraw leaves out while the panel is hidden, such as the first filling in the
    // constructor.
    if (showsList()) refreshLists();
}

void ScreenCapturePanel::refreshLists()
{
    if (state_) state_->refresh();
}

void ScreenCapturePanel::fillList()
{
    list_->clear();
    const auto header = [this](const QString& title) {
        auto* item = new QTreeWidgetItem(list_, QStringList{title});
        item->setFlags(Qt::ItemIsEnabled);
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
        item->setExpanded(true);
        return item;
    };
    // `text` is what the user reads and `name` what a click stores; they differ for a window,
    // which shows its title alone but stores the application's name with it.
    const auto row = [this](QTreeWidgetItem* section, const QString& text, const QString& name, QIcon icon,
                            double opacity) {
        auto* item = new QTreeWidgetItem(section, QStringList{text});
        item->setData(0, nameRole, name);
        item->setData(0, opacityRole, opacity);
        item->setIcon(0, icon);
        if (opacity < 1.0) {
            QColor colour = list_->palette().color(QPalette::Text);
            colour.setAlphaF(float(opacity));
            item->setForeground(0, colour);
        }
        return item;
    };

    QTreeWidgetItem* displays = header(tr("Displays"));
    const QString desktop = state_ ? state_->sharedDesktopName.get() : QString();
    // A list that has no value yet counts as empty, here and for applications and windows below.
    const auto displayList = state_ ? state_->displays.get().value_or(std::vector<DisplayInfo>{}) : std::vector<DisplayInfo>{};
    for (const DisplayInfo& display : displayList) {
        const QString name = display.captureName();
        const bool shared = name == desktop;
        row(displays, name, name,
            SystemSymbol::icon(shared ? QStringLiteral("rectangle.fill.badge.checkmark") : QStringLiteral("rectangle")),
            shared ? 1.0 : 0.5);
    }

    // Both headers are made before any application row and before the null check, so the three
    // sections are present in the same order even without a capture state.
    QTreeWidgetItem* apps = header(tr("Apps"));
    QTreeWidgetItem* windows = header(tr("Windows"));
    if (!state_) return;
    const auto appList = state_->applications.get().value_or(std::vector<ScreenCapture::Application>{});
    // With applications A, B and windows B1, A1, B2 the loops below give the rows A1, B1, B2.
    const auto windowList = state_->windows.get().value_or(std::vector<WindowInfo>{});
    for (const auto& app : appList) row(apps, app.name, app.name, AppIcon::icon(app.bundleIdentifier), 1.0);
    // Windows follow their applications' order; a window of no listed application is left out.
    for (const auto& app : appList)
        for (const WindowInfo& window : windowList)
            if (window.owningApplication == app)
                row(windows, window.title.value_or(QString()), ScreenCapture::captureName(window),
                    AppIcon::icon(app.bundleIdentifier), 1.0);
    // The top-level items have no expand arrows, so the sections are opened here, once their rows
    // exist.
    list_->expandAll();
}

void ScreenCapturePanel::fillChosen(const QString& name)
{
    // The source's application icon and name; a label is made for each new name only, so
    // that it picks its icon as it appears.
    if (!chosenLabel_ || chosenLabel_->title() != name) {
        // Deleting the label also takes it out of the row's layout and clears the QPointer.
        delete chosenLabel_.data();
        chosenLabel_ = new AppLabel(name, std::nullopt, state_ ? *state_ : ScreenCaptureState::shared(), chosen_);
        chosenRow_->insertWidget(0, chosenLabel_);
        // A child made after its parent became visible starts hidden. While chosen_ is still
        // hidden, the label appears together with it.
        if (chosen_->isVisible()) chosenLabel_->show();
    }
    const bool device = namesDevice(name, deviceNames_);
    // The form's label is a widget of its own and has to be hidden along with the picker.
    frames_->setVisible(device);
    if (auto* form = chosen_->findChild<QFormLayout*>())
        if (QWidget* label = form->labelForField(frames_)) label->setVisible(device);
    // While this is set the picker's handler returns at once, so a refill cannot be stored as the
    // user's choice.
    filling_ = true;
    frames_->clear();
    if (device && deviceFrames_) {
        // The listing is fetched the first time a frame is to be chosen; the catalogue's
        // change fills the picker once it arrives.
        deviceFrames_->loadRemoteFramesIfNeeded();
        for (const DeviceFrame& frame : deviceFrames_->remoteFrames.get())
            frames_->addItem(QString(frame.name).remove(QStringLiteral("Apple ")), frame.sha);
        const auto current = deviceFrames_->frame(name);
        // Without a frame for this name, or with one whose sha is not listed (findData gives -1),
        // the picker shows no selection.
        frames_->setCurrentIndex(current ? frames_->findData(current->sha) : -1);
    }
    filling_ = false;
}

} // namespace vantle
