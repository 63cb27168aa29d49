/*
 * Fills a menu with what can be captured and acts on the entry chosen. A choice first passes its
 * capture name to select_; only when shouldApplySelectionNow_ is set does it also start or find
 * the capture and make the state the current presenting host. Where the desktop does the choosing,
 * the menu offers earlier shares and the desktop's dialog instead of the program's own lists. Work
 * that finishes later holds the selector through a QPointer, since the selector may be destroyed
 * before it runs.
 */
#include "app/sources/views/ControlPadWindowCaptureSelector.h"

#include "app/shell/Presentation.h"
#include "app/shell/views/AppIcon.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace vantle {

namespace {

// The display symbol drawn at the row's opacity.
QIcon displayIcon(bool chosen)
{
    QPixmap pixmap(16, 16);
    // A new pixmap's contents are undefined, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(chosen ? 1.0 : 0.5);
    painter.setPen(QPen(Qt::black, 1.5));
    // The chosen display is a solid black screen with a white tick, the others a bare outline at
    // half opacity.
    if (chosen) painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
    if (chosen) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7, 10), QPointF(11, 5.5)}));
    }
    return QIcon(pixmap);
}

} // namespace

// An empty select is allowed; every call to it is guarded.
ControlPadWindowCaptureSelector::ControlPadWindowCaptureSelector(ScreenCapture& state,
                                                                 std::function<void(const QString&)> select,
                                                                 bool shouldApplySelectionNow, QObject* parent)
    : QObject(parent), state_(state), select_(std::move(select)), shouldApplySelectionNow_(shouldApplySelectionNow)
{
}

void ControlPadWindowCaptureSelector::populateThroughDesktop(QMenu* menu)
{
    // The program lists nothing here: what the desktop shared before, and its dialog.
    for (const ScreenCastSources::Source& source : state_.screenCastSources().all()) {
        const bool chosen = source.name == state_.sharedDesktopName.get();
        QAction* action = menu->addAction(displayIcon(chosen), source.name);
        // The name is captured by value because the action outlives this loop's reference to the
        // source.
        connect(action, &QAction::triggered, this, [this, name = source.name] { chooseShared(name); });
    }
    menu->addSeparator();
    // Nothing is selected until the callback brings a name; without one, neither select_ nor the
    // host change happens. The handlers below copy this lambda, as they run after this method has
    // returned.
    const auto ask = [this](std::uint32_t type) {
        QPointer<ControlPadWindowCaptureSelector> self(this);
        state_.shareThroughDesktop(type, [self](std::optional<QString> name) {
            if (!self || !name) return;
            if (self->select_) self->select_(*name);
            if (self->shouldApplySelectionNow_) self->makeStateCurrentHost();
        });
    };
    connect(menu->addAction(tr("Choose a &Screen in the Desktop's Dialog...")), &QAction::triggered, this,
            [ask] { ask(ScreenCastPortal::monitor); });
    connect(menu->addAction(tr("Choose a &Window in the Desktop's Dialog...")), &QAction::triggered, this,
            [ask] { ask(ScreenCastPortal::window); });
}

// The name is passed on at once, but the host changes only if presentingHost() hands back a
// non-null host for it.
void ControlPadWindowCaptureSelector::chooseShared(const QString& name)
{
    if (select_) select_(name);
    if (!shouldApplySelectionNow_) return;
    QPointer<ControlPadWindowCaptureSelector> self(this);
    state_.presentingHost(name, [self](PresentingHost* host) {
        if (self && host) self->makeStateCurrentHost();
    });
}

void ControlPadWindowCaptureSelector::populate(QMenu* menu)
{
    // The two ways exclude each other: the three submenus below are built only when the program
    // itself lists what can be shared.
    if (state_.choosesThroughDesktop()) {
        populateThroughDesktop(menu);
        return;
    }
    QMenu* displays = menu->addMenu(tr("&Displays"));
    for (const DisplayInfo& display : state_.displays.get().value_or(std::vector<DisplayInfo>{})) {
        const bool chosen = display.captureName() == state_.sharedDesktopName.get();
        QAction* action = displays->addAction(displayIcon(chosen), display.captureName());
        action->setData(display.displayId);
        action->setProperty("symbol", QString::fromLatin1(chosen ? chosenDisplaySymbol : displaySymbol));
        action->setProperty("opacity", chosen ? 1.0 : 0.5);
        connect(action, &QAction::triggered, this, [this, display] { chooseDisplay(display); });
        // Added inside the loop, so the separator falls directly below the chosen display,
        // wherever it stands in the list.
        if (chosen) displays->addSeparator();
    }

    const auto applications = state_.applications.get().value_or(std::vector<ScreenCapture::Application>{});
    QMenu* apps = menu->addMenu(tr("&Apps"));
    for (const ScreenCapture::Application& app : applications) {
        QAction* action = apps->addAction(AppIcon::icon(app.bundleIdentifier), app.name);
        action->setData(app.bundleIdentifier);
        connect(action, &QAction::triggered, this, [this, app] { chooseApplication(app); });
    }

    QMenu* windows = menu->addMenu(tr("&Windows"));
    // Read once and reused for every application in the nested loop below.
    const auto listed = state_.windows.get().value_or(std::vector<WindowInfo>{});
    for (const ScreenCapture::Application& app : applications) {
        windows->addSection(app.name);
        for (const WindowInfo& window : listed) {
            // Groups windows under their application. A window whose owner is not among the listed
            // applications therefore gets no row, while an application without windows still gets
            // its heading.
            if (window.owningApplication != app) continue;
            QAction* action = windows->addAction(AppIcon::icon(app.bundleIdentifier), window.title.value_or(QString()));
            action->setData(window.windowId);
            connect(action, &QAction::triggered, this, [this, window] { chooseWindow(window); });
        }
    }
    QPointer<ControlPadWindowCaptureSelector> self(this);
    // The refresh is queued, not run within aboutToShow. It adds no rows to this menu itself;
    // populate() is what turns the lists into actions.
    connect(windows, &QMenu::aboutToShow, this, [self] {
        MainQueue::async([self] {
            if (self) self->state_.refresh();
        });
    });
}

void ControlPadWindowCaptureSelector::makeStateCurrentHost()
{
    // The setter also brings the presented item up to date.
    Presentation::shared().setCurrentPresentingHost(&state_);
}

// Reuses a running capture of the display or makes a new one, then presents. Selecting the name
// happens immediately, the rest in a queued task that does nothing if the selector is gone by
// then.
void ControlPadWindowCaptureSelector::chooseDisplay(const DisplayInfo& display)
{
    const QString name = display.captureName();
    if (select_) select_(name);
    if (!shouldApplySelectionNow_) return;
    QPointer<ControlPadWindowCaptureSelector> self(this);
    MainQueue::async([self, display, name] {
        if (!self) return;
        ScreenCapture& state = self->state_;
        // A display already captured is selected again rather than captured twice.
        ScreenCapture::StreamPtr running;
        // Only a started stream of the whole display counts: one that also has a window or
        // application set is passed over, even under the same name. There is no break, so the last
        // match is used.
        for (const ScreenCapture::StreamPtr& stream : state.streams.get())
            if (stream->display && !stream->window && !stream->application && stream->name() == name &&
                stream->started.get())
                running = stream;
        if (running) {
            state.selectedStream = running;
        } else {
            QString error;
            if (auto stream = WindowStream::make(display, &error)) {
                // The list is copied, extended and assigned back whole. The stream joins it before
                // being selected, so selectedStream refers to an entry already in streams.
                std::vector<ScreenCapture::StreamPtr> kept = state.streams.get();
                kept.push_back(stream);
                state.streams = kept;
                state.selectedStream = stream;
            } else {
                logLine(QStringLiteral("Cannot capture ") + logExcerpt(name) + QStringLiteral(": ") + error);
            }
        }
        // Reached by all three outcomes. After a failed make(), the selected stream is left as it
        // was.
        self->makeStateCurrentHost();
    });
}

// Starting and presenting share one queued task, so the host is set only after startStream() has
// been called.
void ControlPadWindowCaptureSelector::chooseApplication(const ScreenCapture::Application& application)
{
    if (select_) select_(application.name);
    if (!shouldApplySelectionNow_) return;
    QPointer<ControlPadWindowCaptureSelector> self(this);
    MainQueue::async([self, application] {
        if (!self) return;
        self->state_.startStream(application);
        self->makeStateCurrentHost();
    });
}

void ControlPadWindowCaptureSelector::chooseWindow(const WindowInfo& window)
{
    if (select_) select_(ScreenCapture::captureName(window));
    if (!shouldApplySelectionNow_) return;
    QPointer<ControlPadWindowCaptureSelector> self(this);
    // Only the start is queued here. The host is set directly below, without waiting for that
    // task, unlike in chooseApplication().
    MainQueue::async([self, window] {
        if (self) self->state_.startStream(window);
    });
    makeStateCurrentHost();
}

} // namespace vantle
