/*
 * Builds the controls for the headphone output and the virtual microphone from AudioState, and on
 * a refresh replaces them instead of updating them in place. A change signal from the state or
 * from the virtual microphone leads through scheduleRefresh to refresh, which empties the layout
 * and builds it again. Clicks write to the state or the audio controller and leave the redraw to
 * that signal. The popovers are separate windows that stay open across a rebuild, so they listen
 * for changes themselves. A flag and a pointer per popover record whether it is open, and both the
 * setters and the popover's own closing callback reset them.
 */
#include "app/audio-ui/AudioOutputsView.h"

#include "Features/Audio/AEModules/VantleAudioController.h"
#include "app/audio-ui/AudioFader.h"
#include "app/audio-ui/AudioOutputControlPad.h"
#include "app/audio-ui/HeadphoneMonitoringHelp.h"
#include "app/audio-ui/VirtualMicHelp.h"
#include "app/audio-ui/WrappingToolButton.h"
#include "app/audio-ui/FullAudioMeter.h"
#include "app/audio-ui/LUFSMeterView.h"
#include "app/audio/AudioState.h"
#include "app/audio/VirtualMic.h"
#include "app/audio/engine/AEAudioDevice.h"
#include "app/audio/engine/LUFSMeter.h"
#include "app/shell/Binding.h"
#include "app/shell/SystemSymbol.h"
#include "app/shell/views/WindowPlacement.h"
#include "platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace vantle {

namespace {
// The meters belong to the audio controller, which outlives every view.
std::shared_ptr<const LUFSMeterable> unowned(const LUFSMeter* meter)
{
    // The aliasing constructor joins an empty owner to the raw pointer: the result points at the
    // meter but neither deletes it nor keeps it alive.
    return meter ? std::shared_ptr<const LUFSMeterable>(std::shared_ptr<void>(), meter) : nullptr;
}

// The pixmap does not carry its symbol's name, so the label keeps it in the "imageName" property.
// The pixmap can be null, which the callers drawing a warning sign check for.
QLabel* symbol(const QString& name, QWidget* parent, int size = 17)
{
    auto* label = new QLabel(parent);
    label->setPixmap(SystemSymbol::icon(name).pixmap(size, size));
    label->setProperty("imageName", name);
    label->setToolTip(QString());
    return label;
}

QString elidedMiddle(const QString& text, const QFont& font, int width)
{
    // `width` is in pixels of the given font; text that already fits comes back unchanged.
    return QFontMetrics(font).elidedText(text, Qt::ElideMiddle, width);
}

// The headphone image, struck through while monitoring is muted, with a yellow warning
// corner while the preferred output is missing.
QIcon headphonesImage(bool muted, bool warning, const QPalette& palette)
{
    // The symbol takes a square of 22 and the 6 extra pixels on the right leave room for the
    // warning corner, giving 28 x 22. The button's icon size in makeHeadphoneControls is the same
    // and has to follow if this changes.
    constexpr int side = 22;
    QPixmap picture(side + 6, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, SystemSymbol::icon(QStringLiteral("headphones")).pixmap(side, side));
    if (muted) {
        // The strike is drawn twice along the same line: first 5 wide in the window colour, then 2
        // wide in the text colour. That leaves a gap of 1.5 on either side, which keeps the strike
        // apart from the symbol.
        painter.setPen(QPen(palette.color(QPalette::Window), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(3, side - 3), QPointF(side - 3, 3));
        painter.setPen(QPen(palette.color(QPalette::WindowText), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(3, side - 3), QPointF(side - 3, 3));
    }
    if (warning) {
        // The 11-pixel triangle sits flush in the bottom right corner, at x = 22 + 6 - 11 = 17 and
        // y = 22 - 11 = 11. Without such a symbol a plain yellow triangle is painted there.
        const QPixmap triangle = SystemSymbol::icon(QStringLiteral("exclamationmark.triangle.fill")).pixmap(11, 11);
        if (!triangle.isNull()) painter.drawPixmap(side + 6 - 11, side - 11, triangle);
        else {
            painter.setBrush(QColor(Qt::yellow));
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(QPolygonF({QPointF(side + 0.5, side), QPointF(side + 6, side), QPointF(side + 3, side - 6)}));
        }
    }
    return QIcon(picture);
}

// A popover: a popup that tells its owner when it closes, so the owner's flag follows.
class Popover : public QFrame {
public:
    Popover(std::function<void()> closed) : QFrame(nullptr, Qt::Popup), closed_(std::move(closed))
    {
        // Closing also deletes the popover, so its owner must drop its pointer by then; the
        // callback run from hideEvent does that.
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
    }
    void showBelow(QWidget* anchor) { WindowPlacement::showPopover(this, anchor); }

protected:
    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        // The callback is moved out before it is called, so it runs at most once even if the
        // popover gets more than one hide event.
        if (auto closed = std::exchange(closed_, {})) closed();
    }

private:
    std::function<void()> closed_;
};

} // namespace

AudioOutputsView::AudioOutputsView(AudioPadLayout layout, AudioState& audioState, QWidget* parent)
    : QWidget(parent), layout_(layout), audioState_(audioState)
{
    setObjectName(QStringLiteral("AudioOutputsView"));
    // Being constructed with `this`, the box becomes the widget's layout(). clear and build fetch
    // it from there, and build casts it to QBoxLayout, so it must stay a box layout.
    auto* box = new QBoxLayout(layout_ == AudioPadLayout::vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight,
                               this);
    box->setContentsMargins(0, 0, 0, 0);
    if (layout_ == AudioPadLayout::pad) {
        setFixedHeight(100);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    connect(&audioState_, &ObservableObject::changed, this, &AudioOutputsView::scheduleRefresh);
    // The first build is made directly, so the controls exist as soon as the constructor returns.
    refresh();
}

AudioOutputsView::~AudioOutputsView()
{
    // The popovers are windows of their own.
    for (QWidget* popover : {virtualMicPopover_, headphonePopover_})
        if (popover) {
            // The popovers have no parent to delete them, so it is done here, while the view their
            // callbacks point to still exists. Deletion on close is turned off first, so that a
            // close during the delete cannot request a second deletion.
            static_cast<Popover*>(popover)->setAttribute(Qt::WA_DeleteOnClose, false);
            delete popover;
        }
}

// Turns the status message into what the row shows. No message gives the menu, an empty status and
// the warning; installingText gives no menu and the progress bar; installedText gives no menu and
// the restart symbol. Any other text is shown with the warning and keeps the menu, so installing
// stays on offer.
AudioOutputsView::SetUpRow AudioOutputsView::setUpRow(const std::optional<QString>& restartMessage)
{
    // An empty optional compares unequal to any string, so no message counts as neither installing
    // nor installed.
    const bool installing = restartMessage == QString::fromLatin1(installingText);
    const bool installed = restartMessage == QString::fromLatin1(installedText);
    return {!installing && !installed, restartMessage.value_or(QString()),
            installing ? SetUpRow::Symbol::progress : installed ? SetUpRow::Symbol::restart : SetUpRow::Symbol::warning};
}

// Guards the code that uses the microphone: makeVirtualMicSection and makeVirtualMicPopover
// dereference it and its meter without a check of their own, so they depend on this having
// returned true.
bool AudioOutputsView::showsVirtualMicControl() const
{
    const VirtualMic* mic = audioState_.virtualMic();
    return mic && mic->isAvailable.get() && mic->lufsMeter();
}

QString AudioOutputsView::headphoneDeviceName() const
{
    const auto device = audioState_.headphoneDevice();
    return device ? device->name() : QString();
}

// Lists the available outputs for the picker, comparing the preferred one by name. With devices A
// and B, B in use and C preferred, the rows are A, B checked, and a disabled "C (Not found)" with
// an empty UID.
std::vector<AudioOutputsView::PickerRow> AudioOutputsView::pickerRows() const
{
    std::vector<PickerRow> rows;
    const QString current = headphoneDeviceName();
    const QString preferred = audioState_.preferredHeadphoneOutputName.get();
    bool preferredFound = false;
    for (const auto& device : audioState_.availableOutputDevices.get()) {
        // Tested before the virtual microphone is skipped: if that is the preferred device it gets
        // no row, but it is not reported as missing either.
        if (device->name() == preferred) preferredFound = true;
        if (device->UID() == QLatin1String(AEAudioDevice::virtualMicrophoneUID)) continue;
        // The check mark follows the device in use, which can differ from the preferred one.
        rows.push_back({device->name(), device->UID(), device->name() == current, true});
    }
    if (!preferredFound) rows.push_back({preferred + QStringLiteral(" (Not found)"), QString(), false, false});
    return rows;
}

void AudioOutputsView::toggleHeadphones()
{
    const bool muted = audioState_.isHeadphoneMuted.get();
    // Switching monitoring on while the preferred device is missing: the device in use
    // becomes the preferred one.
    if (!audioState_.isPreferredHeadphoneOutputActive() && muted)
        if (const auto device = audioState_.headphoneDevice())
            audioState_.preferredHeadphoneOutputName.set(device->name());
    // Inverts the value read at the start, so whatever reacts to the new preferred name above has
    // no say in the direction of the switch.
    audioState_.isHeadphoneMuted.set(!muted);
}

void AudioOutputsView::chooseOutput(const QString& uid)
{
    // The device is looked up again by UID because the list may have changed since the menu was
    // filled. If it is gone, nothing is stored or switched.
    for (const auto& device : audioState_.availableOutputDevices.get()) {
        if (device->UID() != uid) continue;
        audioState_.preferredHeadphoneOutputName.set(device->name());
        // The switch runs on a later turn of the main loop; the choice is stored already.
        QPointer<AudioState> state(&audioState_);
        // Captures the state and not the view, so the switch still happens if the view is deleted
        // first; if the state itself is gone, the guarded pointer is null and nothing runs.
        MainQueue::async([state] {
            if (state) state->selectHeadphoneOutput();
        });
        return;
    }
}

void AudioOutputsView::toggleVirtualMicMuted()
{
    VantleAudioController& controller = audioState_.audioController();
    // The controller publishes nothing: the audio state announces the change for it.
    emit audioState_.willChange();
    controller.setOutputMuted(!controller.outputMuted());
    // Reaches both this view, which schedules a rebuild, and the button in an open popover, which
    // rereads the mute state.
    emit audioState_.changed();
}

void AudioOutputsView::installVirtualMic()
{
    // The switch reports through the audio state's status line.
    QPointer<AudioState> state(&audioState_);
    MainQueue::async([state] {
        if (state) state->installVirtualMic();
    });
}

void AudioOutputsView::setShowingVirtualMicPopover(bool showing)
{
    // Stops a second popover from being opened over the first, whose pointer would then be lost.
    if (showing == showingVirtualMicPopover_) return;
    if (showing && (!virtualMicControl_ || !showsVirtualMicControl())) return;   // nothing to show it for
    showingVirtualMicPopover_ = showing;
    if (showing) {
        virtualMicPopover_ = makeVirtualMicPopover();
        // The cast holds because makeVirtualMicPopover returns a Popover; keep that so when
        // changing it.
        static_cast<Popover*>(virtualMicPopover_)->showBelow(virtualMicControl_);
    } else if (QWidget* popover = std::exchange(virtualMicPopover_, nullptr)) {
        // The pointer is taken out before closing, because closing hides the popover and its
        // callback then writes the same pointer and flag. The popover deletes itself, so it must
        // not be used after this.
        popover->close();
    }
}

void AudioOutputsView::setShowingHeadphonePopover(bool showing)
{
    if (showing == showingHeadphonePopover_) return;
    showingHeadphonePopover_ = showing;
    if (showing) {
        headphonePopover_ = makeHeadphonePopover();
        // In the pad layout no picker is built and headphonePicker_ stays null, so the popover
        // hangs from the whole view.
        QWidget* anchor = layout_ == AudioPadLayout::pad ? static_cast<QWidget*>(this) : headphonePicker_;
        static_cast<Popover*>(headphonePopover_)->showBelow(anchor ? anchor : this);
    } else if (QWidget* popover = std::exchange(headphonePopover_, nullptr)) {
        popover->close();
    }
}

QWidget* AudioOutputsView::makeVirtualMicPopover()
{
    // Also runs when the user dismisses the popup by clicking elsewhere, a path that does not pass
    // through setShowingVirtualMicPopover. Without it the flag would stay true and the next
    // request to open would be ignored.
    auto* popover = new Popover([this] {
        virtualMicPopover_ = nullptr;
        showingVirtualMicPopover_ = false;
    });
    popover->setObjectName(QStringLiteral("virtualMicPopover"));
    auto* column = new QVBoxLayout(popover);
    column->setAlignment(Qt::AlignHCenter);
    column->setContentsMargins(12, 12, 12, 12);
    auto* meter = FullAudioMeter::standard(unowned(audioState_.virtualMic()->lufsMeter()), popover);
    meter->setFixedSize(100, 300);
    column->addWidget(meter, 0, Qt::AlignHCenter);
    auto* active = new QPushButton(popover);
    active->setObjectName(QStringLiteral("activeButton"));
    auto show = [this, active] {
        const bool muted = audioState_.audioController().outputMuted();
        const QString image = muted ? QStringLiteral("mic.slash.fill") : QStringLiteral("mic.fill");
        active->setText(muted ? QStringLiteral("Disabled") : QStringLiteral("Active"));
        active->setIcon(SystemSymbol::icon(image));
        active->setProperty("imageName", image);
    };
    show();
    connect(active, &QPushButton::clicked, this, &AudioOutputsView::toggleVirtualMicMuted);
    // A rebuild of the view leaves this popover alone, so the button follows the state by itself.
    // With `active` as the context, the connection ends when the popover is deleted.
    connect(&audioState_, &ObservableObject::changed, active, show);
    column->addWidget(active, 0, Qt::AlignHCenter);
    return popover;
}

QWidget* AudioOutputsView::makeHeadphonePopover()
{
    auto* popover = new Popover([this] {
        headphonePopover_ = nullptr;
        showingHeadphonePopover_ = false;
    });
    popover->setObjectName(QStringLiteral("headphonePopover"));
    auto* column = new QVBoxLayout(popover);
    column->setAlignment(Qt::AlignHCenter);
    column->setContentsMargins(12, 12, 12, 12);
    // The fader holds no copy of its own here: it reads and writes the volume through these two
    // functions, which convert between its double and the state's float.
    auto* fader = new AudioFader({[this] { return double(audioState_.headphoneVolume()); },
                                  [this](double value) { audioState_.setHeadphoneVolume(float(value)); }},
                                 false, 1.0, {-50, -40, -30, -20, -15, -10, -6, -3, 0}, -64, 0,
                                 QApplication::palette().color(QPalette::WindowText), popover);
    fader->setFixedHeight(300);
    column->addWidget(fader, 0, Qt::AlignHCenter);
    auto* divider = new QFrame(popover);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* picker = new QToolButton(popover);
    picker->setObjectName(QStringLiteral("outputPicker"));
    picker->setPopupMode(QToolButton::InstantPopup);
    picker->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // setMenu does not take ownership, so the menu is made a child of the button to be deleted
    // with it.
    picker->setMenu(new QMenu(picker));
    // Rereads the device name, the volume and the rows. It runs once now, each time the menu is
    // about to open, and after state changes while the popover exists.
    auto fill = [this, picker, fader] {
        picker->setText(headphoneDeviceName());
        fader->refresh();
        QMenu* menu = picker->menu();
        // Deletes the old items, which the menu owns, along with their connections.
        menu->clear();
        for (const PickerRow& row : pickerRows()) {
            QAction* item = menu->addAction(row.title);
            item->setEnabled(row.enabled);
            item->setData(row.uid);
            if (!row.enabled) item->setIcon(SystemSymbol::icon(QStringLiteral("exclamationmark.triangle")));
            else if (row.checked) item->setIcon(SystemSymbol::icon(QStringLiteral("checkmark")));
            item->setCheckable(row.enabled);
            item->setChecked(row.checked);
            if (row.enabled)
                connect(item, &QAction::triggered, this, [this, uid = row.uid] { chooseOutput(uid); });
        }
    };
    // Needed before the menu is ever opened, since the button's text comes from here too.
    fill();
    connect(picker->menu(), &QMenu::aboutToShow, picker, fill);
    // Queued: a change made by one of the menu's items must not delete that item while it
    // is being triggered.
    connect(&audioState_, &ObservableObject::changed, picker, fill, Qt::QueuedConnection);
    column->addWidget(picker, 0, Qt::AlignHCenter);
    return popover;
}

void AudioOutputsView::scheduleRefresh() { queuedRefresh_.schedule(); }

// Empties the layout one level deep: widgets directly in it, and widgets in a layout nested in it.
// A deeper nesting would need a further loop.
void AudioOutputsView::clear()
{
    QLayout* box = layout();
    while (QLayoutItem* item = box->takeAt(0)) {
        // Deleted later and not at once, since a widget being removed may still be handling the
        // click that led here.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* child = inner->takeAt(0)) {
                if (QWidget* widget = child->widget()) widget->deleteLater();
                delete child;
            }
        }
        // takeAt hands the item over to the caller. For a nested layout the item is the layout
        // itself, so this deletes that as well.
        delete item;
    }
    // The old widgets live on until the event loop deletes them, so the pointers are cleared now
    // to keep other methods from using them.
    virtualMicControl_ = setUp_ = headphoneButton_ = nullptr;
    headphonePicker_ = nullptr;
}

void AudioOutputsView::refresh()
{
    // The virtual microphone is made when it is first switched on; follow its own state.
    if (VirtualMic* mic = audioState_.virtualMic(); mic && (!virtualMicWatch_ || virtualMicWatch_ != mic)) {
        // The watched pointer is compared so that a replaced microphone is connected in its turn;
        // the unique connection prevents a double one if the same object comes round again.
        connect(mic, &ObservableObject::changed, this, &AudioOutputsView::scheduleRefresh, Qt::UniqueConnection);
        virtualMicWatch_ = mic;
    }
    clear();
    build();
    // An open popover survives the rebuild unless the microphone or its meter has gone, in which
    // case it would have nothing left to control.
    if (showingVirtualMicPopover_ && !showsVirtualMicControl()) setShowingVirtualMicPopover(false);
}

void AudioOutputsView::build()
{
    auto* box = static_cast<QBoxLayout*>(layout());
    if (layout_ == AudioPadLayout::pad) {
        // The pad layout puts the headphones first and gives both tiles an equal share of the
        // width; otherwise the virtual microphone comes first, at natural size.
        box->addWidget(makeHeadphonePad(), 1);
        box->addWidget(makeVirtualMicSection(), 1);
        return;
    }
    box->addWidget(makeVirtualMicSection());
    box->addWidget(makeHeadphoneControls());
}

QWidget* AudioOutputsView::makeVirtualMicSection()
{
    if (!showsVirtualMicControl()) return makeSetUpRow();
    const VirtualMic* mic = audioState_.virtualMic();
    const bool muted = audioState_.audioController().outputMuted();
    if (layout_ == AudioPadLayout::pad) {
        // The binding lets the tile's drop-down read and flip the popover flag kept in this view.
        // The tile is replaced on every refresh, so a flag stored in the tile would be lost.
        auto* pad = new AudioOutputControlPad(
            SystemSymbol::icon(QStringLiteral("mic.fill")).pixmap(AudioOutputControlPad::iconExtent), QStringLiteral("Output"),
            unowned(mic->lufsMeter()), nullptr, muted,
            Binding<bool>([this] { return showingVirtualMicPopover_; }, [this](bool open) { setShowingVirtualMicPopover(open); }),
            false, false, false, [] { return new VirtualMicHelp; }, this);
        pad->setObjectName(QStringLiteral("virtualMicPad"));
        virtualMicControl_ = pad;
        return pad;
    }
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("virtualMicButton"));
    button->setFlat(true);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(symbol(QStringLiteral("mic.and.signal.meter.fill"), button));
    row->addWidget(new QLabel(QStringLiteral("Vantle Audio Output"), button));
    row->addWidget(new LUFSMeterView(unowned(mic->lufsMeter()), LUFSMeterView::Style::horizontal(), button));
    row->addStretch(1);
    // A push button takes its size hint from its own text and icon, not from a layout placed
    // inside it, so the row's size is set as the minimum.
    button->setMinimumSize(row->sizeHint());
    connect(button, &QPushButton::clicked, this, [this] { setShowingVirtualMicPopover(!showingVirtualMicPopover_); });
    virtualMicControl_ = button;
    return button;
}

QWidget* AudioOutputsView::makeSetUpRow()
{
    const SetUpRow shown = setUpRow(audioState_.restartMessage.get());
    // In the dashboard's narrow cell the row fits the room it has: the menu above, its
    // text broken over lines, the status and the symbol below. Elsewhere it is one line
    // at its natural size.
    const bool narrow = layout_ == AudioPadLayout::pad;
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("setUpRow"));
    auto* outer = narrow ? static_cast<QBoxLayout*>(new QVBoxLayout(row)) : new QHBoxLayout(row);
    outer->setContentsMargins(4, 2, 4, 2);
    // `box` is where the status and the symbol go: the single line itself, or in the narrow form a
    // second line added below the menu.
    QBoxLayout* box = outer;
    if (narrow) {
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        outer->addStretch(1);
        box = new QHBoxLayout;
    } else {
        row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    if (shown.menu) {
        const QString title = QStringLiteral("Please set up Virtual Mic");
        QToolButton* menuButton = narrow ? new WrappingToolButton(title, row) : new QToolButton(row);
        menuButton->setObjectName(QStringLiteral("setUpMenu"));
        menuButton->setText(title);
        menuButton->setAutoRaise(true);
        menuButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(menuButton);
        menu->addAction(QStringLiteral("Install Virtual Mic..."), this, &AudioOutputsView::installVirtualMic);
        menuButton->setMenu(menu);
        outer->addWidget(menuButton);
    }
    if (narrow) {
        box->addStretch(1);
        outer->addLayout(box);
        outer->addStretch(1);
    }
    // The label exists whenever there is a message, even an empty one; with no message at all
    // there is none.
    if (!shown.status.isEmpty() || audioState_.restartMessage.get()) {
        auto* status = new QLabel(shown.status, row);
        status->setObjectName(QStringLiteral("status"));
        QFont bold = status->font();
        bold.setBold(true);
        status->setFont(bold);
        status->setWordWrap(narrow);
        box->addWidget(status);
    }
    switch (shown.symbol) {
    case SetUpRow::Symbol::progress: {
        auto* progress = new QProgressBar(row);
        progress->setObjectName(QStringLiteral("progress"));
        // Equal limits of zero make the bar a busy indicator with no percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(24, 8);
        box->addWidget(progress);
        break;
    }
    case SetUpRow::Symbol::restart:
        box->addWidget(symbol(QStringLiteral("arrow.triangle.2.circlepath"), row));
        break;
    case SetUpRow::Symbol::warning: {
        QLabel* warning = symbol(QStringLiteral("exclamationmark.triangle.fill"), row);
        warning->setStyleSheet(QStringLiteral("color: red"));
        // The red of the style sheet colours text only, so it shows on this fallback character and
        // not on a pixmap.
        if (warning->pixmap().isNull()) warning->setText(QStringLiteral("\u26A0"));
        box->addWidget(warning);
        break;
    }
    }
    if (narrow) box->addStretch(1);
    setUp_ = row;
    return row;
}

QWidget* AudioOutputsView::makeHeadphonePad()
{
    const bool active = audioState_.isPreferredHeadphoneOutputActive();
    // The whole tile is the monitoring switch; its drop-down and help keep their own clicks.
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("headphonePad"));
    button->setFlat(true);
    auto* box = new QVBoxLayout(button);
    box->setContentsMargins(0, 0, 0, 0);
    // The tile gets a widget in either case, an empty one while the preferred output is active. It
    // is a QLabel only when the output is missing, so the casts below must stay behind the check
    // of `active`.
    QWidget* warning = active ? new QWidget : symbol(QStringLiteral("exclamationmark.triangle.fill"), nullptr, 12);
    if (!active && static_cast<QLabel*>(warning)->pixmap().isNull()) {
        static_cast<QLabel*>(warning)->setText(QStringLiteral("\u26A0"));
        warning->setStyleSheet(QStringLiteral("color: #e6b800"));
    }
    auto* pad = new AudioOutputControlPad(
        SystemSymbol::icon(QStringLiteral("headphones")).pixmap(AudioOutputControlPad::iconExtent), headphoneDeviceName(),
        unowned(audioState_.headphonesMeter()), warning, audioState_.isHeadphoneMuted.get(),
        Binding<bool>([this] { return showingHeadphonePopover_; }, [this](bool open) { setShowingHeadphonePopover(open); }),
        false, false, false, [] { return new HeadphoneMonitoringHelp; }, button);
    box->addWidget(pad);
    // The tile's fixed height, which its size hint leaves out.
    button->setMinimumSize(pad->sizeHint().expandedTo(pad->minimumSize()));
    connect(button, &QPushButton::clicked, this, &AudioOutputsView::toggleHeadphones);
    headphoneButton_ = button;
    return button;
}

QWidget* AudioOutputsView::makeHeadphoneControls()
{
    auto* row = new QWidget(this);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    const bool active = audioState_.isPreferredHeadphoneOutputActive();
    const bool muted = audioState_.isHeadphoneMuted.get();

    auto* button = new QToolButton(row);
    button->setObjectName(QStringLiteral("headphoneButton"));
    button->setAutoRaise(true);
    button->setIcon(headphonesImage(muted, !active, palette()));
    button->setIconSize(QSize(28, 22));
    button->setProperty("muted", muted);
    button->setToolTip(active ? QString() : QStringLiteral("Could not find ") + audioState_.preferredHeadphoneOutputName.get());
    connect(button, &QToolButton::clicked, this, &AudioOutputsView::toggleHeadphones);
    box->addWidget(button);
    headphoneButton_ = button;

    // The row says what it is, as the virtual microphone's does; its picker keeps a drop-down
    // arrow to click while no device is there to name.
    auto* name = new QLabel(QStringLiteral("Headphone Monitoring"), row);
    name->setObjectName(QStringLiteral("headphoneMonitoringLabel"));
    box->addWidget(name);
    auto* picker = new QToolButton(row);
    picker->setObjectName(QStringLiteral("headphonePicker"));
    picker->setAutoRaise(true);
    picker->setArrowType(Qt::DownArrow);
    picker->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Shortened to 160 pixels so a long device name cannot stretch the row; the picker in the
    // popover shows it in full.
    picker->setText(elidedMiddle(headphoneDeviceName(), picker->font(), 160));
    connect(picker, &QToolButton::clicked, this, [this] { setShowingHeadphonePopover(!showingHeadphonePopover_); });
    box->addWidget(picker);
    // Without a meter the row leaves it out, and the rest stays usable.
    if (const LUFSMeter* meter = audioState_.headphonesMeter())
        box->addWidget(new LUFSMeterView(unowned(meter), LUFSMeterView::Style::horizontal(), row));
    box->addStretch(1);
    headphonePicker_ = picker;
    return row;
}

QMenu* AudioOutputsView::contextMenuAt(QPoint pos)
{
    if (layout_ != AudioPadLayout::pad) return nullptr;
    // At most one context menu is kept; the one from the previous request goes here.
    delete contextMenu_;
    contextMenu_ = new QMenu(this);
    // The tile is a direct child of this view, so its geometry and `pos` share the same
    // coordinates. While the set-up row stands in for the tile, virtualMicControl_ is null and a
    // click there gets the headphones link.
    const bool onVirtualMic = virtualMicControl_ && virtualMicControl_->geometry().contains(pos);
    const QString title = onVirtualMic ? QStringLiteral("Copy Deep Link (Toggle Mute)")
                                       : QStringLiteral("Copy Deep Link (Toggle Headphones)");
    const QString url = QString::fromLatin1(onVirtualMic ? virtualMicDeepLink : headphonesDeepLink);
    QAction* copy = contextMenu_->addAction(title, [url] { QGuiApplication::clipboard()->setText(url); });
    copy->setData(url);
    return contextMenu_;
}

void AudioOutputsView::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns while the menu is still open, so the menu has to outlive this call;
    // contextMenu_ holds it.
    if (QMenu* menu = contextMenuAt(event->pos())) menu->popup(event->globalPos());
}

} // namespace vantle
