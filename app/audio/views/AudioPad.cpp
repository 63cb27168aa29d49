/*
 * Shows one router through a replaceable subtree, content_, and writes the user's input back to
 * that router. rebuild() clears the subtree, builds either the row of controls or the dashboard
 * tile, and ends with refresh(), which copies the router's state into whichever widgets exist.
 * Clicks and slider moves change the router, and its change signal brings refresh() round again.
 * Widget pointers are null for parts the current form lacks, so refresh() tests them before use.
 * The accessory is carried from one subtree to the next.
 */
#include "app/audio/views/AudioPad.h"

#include "app/audio/AudioRoutable.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/views/AudioSourceLabels.h"
#include "app/audio/views/PadButton.h"
#include "app/audio/views/PadSymbol.h"
#include "app/audio/views/VolumeSymbol.h"
#include "app/shell/MoviePlaybackHost.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/SystemSymbol.h"
#include "platform/core/ObservableObject.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {
using Kind = AudioSourceSelection::Kind;

constexpr int symbolExtent = 18;
constexpr int titleWidth = 120;
constexpr int tileIconWidth = 44;

// Shared by the pads and created on first use, so it does not depend on the order of static
// initialisation. The functions in it start out empty and are tested before they are called.
AudioPad::RouterViews& routerViews()
{
    static AudioPad::RouterViews views;
    return views;
}

QColor textColor(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

// The headphones, with the strike cut out of them while monitoring is off: a heavy line
// in the window's colour under the thin one.
QIcon monitoringIcon(bool struck, const QWidget* widget)
{
    QIcon icon;
    for (int extent : {16, 24, 32}) {
        QPixmap image = PadSymbol::pixmap(QStringLiteral("headphones"), extent, textColor(widget));
        if (struck) {
            QPainter painter(&image);
            const QColor background = widget->palette().color(QPalette::Window);
            QPixmap heavy = PadSymbol::pixmap(QStringLiteral("line.diagonal"), extent, background);
            // The heavy line: the thin one drawn three times, a pixel apart.
            for (int offset : {-1, 0, 1}) painter.drawPixmap(offset, 0, heavy);
            painter.drawPixmap(0, 0, PadSymbol::pixmap(QStringLiteral("line.diagonal"), extent, textColor(widget)));
        }
        icon.addPixmap(image);
    }
    return icon;
}

QToolButton* plainButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setIconSize(QSize(symbolExtent, symbolExtent));
    return button;
}

// Names that PadSymbol can draw come first, then the system's icon, then a plain speaker when
// neither has one. Of the drawn ones, names starting with exclamationmark are yellow and the rest
// take the text colour.
QPixmap sourcePixmap(const QString& name, const QWidget* widget, int extent)
{
    if (PadSymbol::drawn(name)) return PadSymbol::pixmap(name, extent, name.startsWith(QLatin1String("exclamationmark"))
                                                                            ? QColor(255, 204, 0)
                                                                            : textColor(widget));
    const QIcon icon = SystemSymbol::icon(name);
    return icon.isNull() ? PadSymbol::pixmap(QStringLiteral("speaker.fill"), extent, textColor(widget))
                         : icon.pixmap(QSize(extent, extent));
}
} // namespace

// The views are read again at each build and each opening: a standing pad uses a new openDetails
// the next time its panel opens, but a new meter or tile only when its content is rebuilt.
void AudioPad::setRouterViews(RouterViews views) { routerViews() = std::move(views); }

QString AudioPad::copyMutedTitle(const QString& sourceName)
{
    return QStringLiteral("Copy Deep Link (Toggle ") + sourceName + QStringLiteral(" Muted)");
}

QString AudioPad::copyMonitoringTitle(const QString& sourceName)
{
    return QStringLiteral("Copy Deep Link (Toggle ") + sourceName + QStringLiteral(" Headphone Monitoring)");
}

AudioPad::AudioPad(std::shared_ptr<AudioRoutable> router, AudioPadLayout layout, QWidget* accessory, QWidget* parent)
    : QFrame(parent), router_(std::move(router)), audioState_(AudioState::shared()),
      screenCaptureState_(ScreenCaptureState::shared()), moviePlaybackHost_(MoviePlaybackHost::shared()),
      layout_(layout), accessory_(accessory)
{
    if (accessory_) accessory_->setParent(this);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // Rebuilt after the change is stored, never inside the signal of one of its own buttons.
    auto queueRebuild = [this] {
        // Several changes before the event loop runs again lead to one rebuild. The flag is
        // lowered before rebuild(), so a change made during it can queue another.
        if (rebuildQueued_) return;
        rebuildQueued_ = true;
        QMetaObject::invokeMethod(this, [this] {
            rebuildQueued_ = false;
            rebuild();
        }, Qt::QueuedConnection);
    };
    connect(&router_->observable(), &ObservableObject::changed, this, [this, queueRebuild] {
        refresh();
        // The tile gets its name, details and monitoring state as plain values in buildTile(), so
        // showing new ones takes a new tile. The row reads its values in refresh() and keeps its
        // widgets.
        if (layout_ == AudioPadLayout::pad) queueRebuild();
    });
    // Whether the source can be found follows the devices, the captures and the movie.
    connect(&audioState_, &ObservableObject::changed, this, &AudioPad::refresh);
    connect(&screenCaptureState_, &ObservableObject::changed, this, &AudioPad::refresh);
    connect(&moviePlaybackHost_, &ObservableObject::changed, this, &AudioPad::refresh);
}

AudioPad::~AudioPad()
{
    if (popover_) popover_->close();
}

bool AudioPad::sourceFound() const
{
    const AudioSourceSelection& source = router_->source();
    if (source.kind() == Kind::music) return true;
    const QString details = source.details();
    for (const auto& device : audioState_.availableInputDevices.get())
        if (device && device->name() == details) return true;
    const std::vector<QString> streams = screenCaptureState_.streamNames();
    if (std::find(streams.begin(), streams.end(), details) != streams.end()) return true;
    return moviePlaybackHost_.presentable() != nullptr;
}

QString AudioPad::sourceIconName() const
{
    return sourceFound() ? router_->source().iconName()
                         : QStringLiteral("exclamationmark.triangle.fill");
}

QString AudioPad::muteSymbolName() const
{
    return router_->muted() ? QStringLiteral("speaker.slash") : VolumeSymbol::volumeSymbolName(router_->outputVolume());
}

bool AudioPad::monitoringStruck() const { return !router_->headphoneMonitoring(); }

double AudioPad::tileOpacity() const { return router_->muted() ? 0.5 : 1.0; }

void AudioPad::setPopoverVisible(bool visible)
{
    if (visible == popoverVisible_) return;
    popoverVisible_ = visible;
    if (!visible) {
        if (popover_) popover_->close();
        popover_ = nullptr;
        return;
    }
    const RouterViews& views = routerViews();
    if (!views.openDetails) return;
    QWidget* panel = views.openDetails(router_, this);
    popover_ = panel;
    if (!panel) return;
    // Closing the panel (a click outside, its close button) lowers the flag.
    connect(panel, &QObject::destroyed, this, [this, panel] {
        // A closed panel may be destroyed after its successor has opened. Open A, close it, open
        // B: when A then goes, popover_ is B, and this test leaves B's pointer and the flag as
        // they are.
        if (popover_ != panel) return;
        popover_ = nullptr;
        popoverVisible_ = false;
    });
}

void AudioPad::clear()
{
    // Laying out the accessory made it a child inside content_, so it has to move back to the pad
    // first or it would be deleted with the old subtree.
    if (accessory_) accessory_->setParent(this);
    if (content_) {
        // Deletion waits for the event loop; until then a hidden widget takes no room beside the
        // new content in the layout.
        content_->hide();
        content_->deleteLater();
    }
    content_ = nullptr;
    icon_ = title_ = nullptr;
    meter_ = nullptr;
    fader_ = nullptr;
    details_ = mute_ = nullptr;
    monitor_ = nullptr;
    tile_ = nullptr;
}

void AudioPad::rebuild()
{
    clear();
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    // Without an installed tile factory a dashboard pad gets the stacked form, as buildRow()
    // treats each layout but horizontal that way.
    if (layout_ == AudioPadLayout::pad && routerViews().inputTile) buildTile();
    else buildRow();
    refresh();
}

void AudioPad::buildRow()
{
    const bool horizontal = layout_ == AudioPadLayout::horizontal;
    icon_ = new QLabel(content_);
    title_ = new QLabel(content_);
    // Window titles can contain markup; as plain text it is shown literally instead of being
    // rendered.
    title_->setTextFormat(Qt::PlainText);
    title_->setMaximumWidth(titleWidth);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (routerViews().meter) meter_ = routerViews().meter(router_, content_);

    auto* main = new PadButton({}, content_);
    main->setToolTip(tr("Audio Controls"));
    main->setAccessibleName(tr("Audio Controls"));
    details_ = main;
    // The cast gives both branches a common type, which the conditional operator cannot find
    // between QHBoxLayout* and QVBoxLayout*.
    QBoxLayout* label = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(main)) : new QVBoxLayout(main);
    label->setContentsMargins(2, 2, 2, 2);
    if (horizontal) {
        label->addWidget(icon_);
        label->addWidget(title_);
        if (meter_) label->addWidget(meter_);
        if (accessory_) label->addWidget(accessory_);
    } else {
        auto* top = new QHBoxLayout;
        top->addWidget(icon_, 0, Qt::AlignCenter);
        if (meter_) top->addWidget(meter_, 0, Qt::AlignCenter);
        label->addLayout(top);
        label->addWidget(title_, 0, Qt::AlignCenter);
    }
    connect(main, &QAbstractButton::clicked, this, [this] { setPopoverVisible(!popoverVisible_); });

    auto* mute = plainButton(content_);
    mute->setText(tr("Mute"));
    mute->setAccessibleName(mute->text());
    mute_ = mute;
    // Flips the router's own state rather than following the button's check mark, which Qt has
    // already toggled by now; refresh() then sets the mark from the router.
    connect(mute, &QToolButton::clicked, this, [this] { router_->setMuted(!router_->muted()); });
    monitor_ = plainButton(content_);
    monitor_->setText(tr("Monitor in Headphones"));
    monitor_->setToolTip(monitor_->text());
    monitor_->setAccessibleName(monitor_->text());
    connect(monitor_, &QToolButton::clicked, this,
            [this] {
                router_->setHeadphoneMonitoring(!router_->headphoneMonitoring());
                // A placeholder router stores monitoring without announcing it.
                refresh();
            });

    // The router's volume in the mix, 0 to 100 % of unity gain.
    fader_ = new QSlider(horizontal ? Qt::Horizontal : Qt::Vertical, content_);
    fader_->setRange(0, 100);
    fader_->setAccessibleName(tr("Volume"));
    // 25 on the slider is stored as 0.25. Moves made by refresh() do not arrive here, as it blocks
    // the slider's signals.
    connect(fader_, &QSlider::valueChanged, this, [this](int percent) { router_->setOutputVolume(percent / 100.0); });

    if (horizontal) {
        auto* row = new QHBoxLayout(content_);
        row->setContentsMargins(6, 6, 6, 6);
        row->addWidget(main);
        row->addWidget(fader_, 1);
        row->addWidget(mute);
        row->addWidget(monitor_);
        return;
    }
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(main, 0, Qt::AlignHCenter);
    column->addWidget(fader_, 1, Qt::AlignHCenter);
    auto* switches = new QHBoxLayout;
    switches->addWidget(mute);
    switches->addWidget(monitor_);
    if (accessory_) switches->addWidget(accessory_);
    column->addLayout(switches);
}

void AudioPad::buildTile()
{
    const AudioSourceSelection& source = router_->source();
    // An accessory takes the icon's place, and icon_ then stays null, so refresh() puts no warning
    // symbol or tooltip on that tile.
    QWidget* slot = accessory_;
    if (!slot) {
        icon_ = new QLabel(content_);
        icon_->setFixedWidth(tileIconWidth);
        icon_->setAlignment(Qt::AlignCenter);
        slot = icon_;
    }
    // Muted and open are bindings that read and write through this pad while the tile stands, the
    // open one by way of setPopoverVisible(). The name, details and monitoring state are copied
    // once, here.
    InputTile tile{source.name(),
                   source.details(),
                   router_->headphoneMonitoring(),
                   Binding<bool>([this] { return router_->muted(); }, [this](bool muted) { router_->setMuted(muted); }),
                   Binding<bool>([this] { return popoverVisible_; }, [this](bool open) { setPopoverVisible(open); }),
                   router_->lufsMeter(),
                   slot};
    const MadeTile made = routerViews().inputTile(std::move(tile), content_);
    tile_ = made.tile;
    details_ = made.openButton;
    mute_ = made.muteButton;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tile_);
    // A widget holds one graphics effect and owns it, so this replaces one the factory may have
    // set. refresh() finds it through graphicsEffect() to dim the tile.
    tile_->setGraphicsEffect(new QGraphicsOpacityEffect(tile_));
}

void AudioPad::refresh()
{
    const AudioSourceSelection& source = router_->source();
    const QString name = source.name();
    if (icon_) {
        const QString iconName = sourceIconName();
        icon_->setPixmap(sourcePixmap(iconName, this, layout_ == AudioPadLayout::pad ? 32 : symbolExtent));
        icon_->setObjectName(iconName);
        icon_->setToolTip(sourceFound() ? QString() : name + QStringLiteral(" not found"));
    }
    if (title_) {
        const QString text = AudioSourceLabels::title(source);
        // Cut from the left so that the end of a long title stays readable; titleWidth is the
        // label's maximum width too, so the shortened text fits.
        title_->setText(title_->fontMetrics().elidedText(text, Qt::ElideLeft, titleWidth));
        title_->setToolTip(name);
    }
    if (meter_) meter_->setVisible(!router_->muted());
    if (auto* mute = qobject_cast<QToolButton*>(mute_)) {
        const QSignalBlocker block(mute);
        mute->setChecked(router_->muted());
        mute->setIcon(PadSymbol::icon(muteSymbolName(), textColor(this)));
        mute->setObjectName(muteSymbolName());
    }
    if (monitor_) {
        const QSignalBlocker block(monitor_);
        monitor_->setChecked(router_->headphoneMonitoring());
        monitor_->setIcon(monitoringIcon(monitoringStruck(), this));
    }
    if (fader_) {
        // Setting the value would otherwise fire valueChanged and write the rounded percentage
        // back: a volume of 0.254 would become 0.25. The slider also stops at 100, so a volume of
        // 1.5 shows as 100 and stays 1.5 in the router.
        const QSignalBlocker block(fader_);
        // Rounded, not truncated: 0.29 * 100.0 comes out just under 29 in a double, and a plain
        // int conversion would give 28.
        fader_->setValue(int(std::lround(router_->outputVolume() * 100.0)));
    }
    if (tile_)
        if (auto* dim = qobject_cast<QGraphicsOpacityEffect*>(tile_->graphicsEffect())) dim->setOpacity(tileOpacity());
}

QMenu* AudioPad::contextMenu()
{
    if (layout_ != AudioPadLayout::pad) return nullptr;
    // Made anew on each call, so the name and links are current; a menu pointer returned earlier
    // is invalid from here on.
    delete menu_;
    menu_ = new QMenu(this);
    const QString name = router_->source().name();
    // The links go on the clipboard as plain text, exactly as the router builds them.
    auto copy = [this](const QString& title, const QString& url) {
        QAction* action = menu_->addAction(title);
        action->setToolTip(url);
        // The link is captured by value, because the action fires after the parameter has gone.
        connect(action, &QAction::triggered, this, [url] { QGuiApplication::clipboard()->setText(url); });
    };
    copy(copyMutedTitle(name), router_->toggleMutedDeepLink());
    copy(copyMonitoringTitle(name), router_->toggleMonitoringDeepLink());
    return menu_;
}

void AudioPad::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once, so the menu is a member and outlives this call. In the other
    // layouts the base class ignores the event and Qt passes it on to the parent.
    if (QMenu* menu = contextMenu()) menu->popup(event->globalPos());
    else QFrame::contextMenuEvent(event);
}

} // namespace vantle
