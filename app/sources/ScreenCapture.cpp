/*
 * Turns what the display system reports into published lists, and capture names into running
 * streams, along one of two paths fixed at construction. Where the program can list, refresh()
 * lists on a serial queue, comes back to the main thread and, if something changed, goes through
 * accept() to updateLists(); startStream() and makeStream() then search those lists by name. With
 * the portal, startScreenCast() asks the desktop and makes the stream from its outcome. Streams to
 * be kept go through keepAndSelect(). Work that comes back later checks a weak pointer to alive_
 * before it touches the object.
 */
#include "app/sources/ScreenCapture.h"

#include "app/model/Card.h"
#include "app/sources/BrowserWindowSharing.h"
#include "platform/capture/DisplayList.h"
#include "platform/capture/WindowList.h"
#include "platform/capture/WindowListChange.h"
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/dispatch/MainQueue.h"

#include <algorithm>
#include <QRegularExpression>

namespace vantle {

namespace {

ShareableWindow shareable(const WindowInfo& window)
{
    ShareableWindow shared;
    shared.windowId = window.windowId;
    shared.title = window.title.value_or(QString());
    if (window.owningApplication)
        shared.owningApplication = ShareableWindow::Application{window.owningApplication->name,
                                                                window.owningApplication->bundleIdentifier};
    return shared;
}

QString bundleOf(const WindowInfo& window)
{
    return window.owningApplication ? window.owningApplication->bundleIdentifier : QString();
}

// Whether a list shows anything new: windows told apart by id and title, displays by id
// and frame.
bool differs(const ScreenCapture::Content& before, const ScreenCapture::Content& after)
{
    if (before.displays != after.displays) return true;
    // Both sides are filtered first, so a change among windows that are never shown rebuilds
    // nothing. A window that grows from 40 to 41 wide does count, because it enters the filtered
    // list.
    return !WindowListChange::between(ScreenCapture::filterWindows(before.windows),
                                      ScreenCapture::filterWindows(after.windows))
                .isEmpty();
}

} // namespace

// Sets up two timers: the slow poll, and the fast tick that runs only while a browser window is
// awaited. The tick is connected on both paths but stays stopped until waitForBrowserWindow()
// starts it.
ScreenCapture::ScreenCapture(bool poll) : screenCastSources_(Defaults::standard())
{
    browserWindowTick_.setInterval(browserWindowTick);
    connect(&browserWindowTick_, &QTimer::timeout, this, [this] {
        if (browserWindowDeadline_.hasExpired()) stopWaitingForBrowserWindow();
        else refresh();
    });
    if (choosesThroughDesktop()) {
        // Nothing to poll: the desktop's dialog chooses, and the lists hold what it gave.
        noteListingError(CaptureSupport::unavailableReason());
        // Accepting empty content fills the lists with empty values instead of leaving them unset.
        // It is deferred because accept() can reach the virtual queryDefaultBrowser(), and a
        // virtual call made inside a constructor would not reach a derived class's override.
        // Content accepted in the meantime is kept.
        MainQueue::async([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired() && !content_) accept(Content{});
        });
        return;
    }
    if (!poll) return;
    pollTimer_.setInterval(2000);
    pollTimer_.setTimerType(Qt::CoarseTimer);
    connect(&pollTimer_, &QTimer::timeout, this, [this] { refresh(); });
    pollTimer_.start();
    refresh();
}

// The order matters: first the token expires, so queued work turns back, then the queue is
// drained, and then the streams are stopped.
ScreenCapture::~ScreenCapture()
{
    *alive_ = false;
    alive_.reset();
    // An empty task on the serial queue returns only after a listing already under way has
    // finished. Without this wait that listing could still be using the object while its members
    // are destroyed.
    refreshQueue_.sync([] {});
    for (const StreamPtr& stream : streams.get()) halt(*stream);
}

const QStringList& ScreenCapture::excludedApps()
{
    static const QStringList apps{QStringLiteral("com.apple.WindowManager"), QStringLiteral("com.apple.controlcenter"),
                                  QStringLiteral("com.apple.systemuiserver"), QStringLiteral("com.apple.notificationcenterui"),
                                  QStringLiteral("com.apple.dock")};
    return apps;
}

const QStringList& ScreenCapture::ownBundleIdentifiers()
{
    static const QStringList own{QStringLiteral("oskavel.VantleKestrune"), QStringLiteral("vantle-kestrune")};
    return own;
}

// Builds names such as "Editor: notes.txt"; a missing owner or title leaves its side empty.
// startStream() and makeStream() compare this text exactly, so a changed format would no longer
// match names stored earlier, and a window whose title changes no longer answers to its old name.
QString ScreenCapture::captureName(const WindowInfo& window)
{
    const auto& owner = window.owningApplication;
    return (owner ? owner->name : QString()) + QStringLiteral(": ") + window.title.value_or(QString());
}

std::vector<WindowInfo> ScreenCapture::filterWindows(const std::vector<WindowInfo>& windows)
{
    std::vector<WindowInfo> sorted = windows;
    auto ownerName = [](const WindowInfo& w) { return w.owningApplication ? w.owningApplication->name : QString(); };
    // A stable sort keeps windows of the same owner in the order they were reported; a plain sort
    // could shuffle them between two refreshes.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const WindowInfo& a, const WindowInfo& b) { return ownerName(a) < ownerName(b); });
    std::vector<WindowInfo> kept;
    for (const WindowInfo& window : sorted) {
        if (!window.owningApplication || window.owningApplication->name.isEmpty()) continue;
        const QString bundle = window.owningApplication->bundleIdentifier;
        if (ownBundleIdentifiers().contains(bundle)) continue;
        // A window without a title is dropped, and so is one with an empty title, except for the
        // one application let through here.
        if (!window.title || (window.title->isEmpty() && bundle != QLatin1String("com.apple.Photos"))) continue;
        // Both sides have to exceed 40: a 41 x 41 window is kept, a 300 x 40 one is not.
        if (window.frame.width() <= 40 || window.frame.height() <= 40) continue;
        if (excludedApps().contains(bundle)) continue;
        kept.push_back(window);
    }
    return kept;
}

// Runs on the refresh queue, so it must not touch the published lists or content_. Displays and
// windows count only together: if either listing fails, the whole result is nothing and the
// previous content stays in place.
std::optional<ScreenCapture::Content> ScreenCapture::listContent(QString* error)
{
    auto displays = DisplayList::current(error);
    if (!displays) return std::nullopt;
    auto windows = WindowList::current(error);
    if (!windows) return std::nullopt;
    return Content{std::move(*displays), std::move(*windows)};
}

// Remembers the last reason so that a failure repeated at every poll is logged once. A listing
// that succeeds passes nothing, which clears the memory: the same reason is logged again if it
// returns after a success.
void ScreenCapture::noteListingError(const std::optional<QString>& error)
{
    if (error == lastListingError_) return;
    lastListingError_ = error;
    if (error) logLine(QStringLiteral("Error refreshing windows ") + *error);
}

// `done` runs on the main thread after the listing, even when it failed or found nothing new, so
// callers have to cope with old lists. It does not run if the object has been destroyed by then.
void ScreenCapture::refresh(std::function<void()> done)
{
    std::weak_ptr<bool> alive = alive_;
    if (choosesThroughDesktop()) {
        // There is nothing to list here, but `done` is still posted rather than called directly,
        // so callers see the same order on both paths: refresh() returns first.
        MainQueue::async([alive, done = std::move(done)] {
            if (!alive.expired() && done) done();
        });
        return;
    }
    refreshQueue_.async([this, alive, done = std::move(done)]() mutable {
        if (alive.expired()) return;
        QString error;
        std::optional<Content> listed = listContent(&error);
        // Results reach the main thread in the order they were listed: this queue is serial.
        MainQueue::async([this, alive, listed = std::move(listed), error, done = std::move(done)]() mutable {
            if (alive.expired()) return;
            noteListingError(listed ? std::nullopt : std::optional<QString>(error));
            // The first successful listing is accepted without a comparison, since there is
            // nothing to compare it with.
            if (listed && (!content_ || differs(*content_, *listed))) accept(std::move(*listed));
            if (done) done();
        });
    });
}

void ScreenCapture::accept(Content content)
{
    content_ = std::move(content);
    updateLists();
}

// Rebuilds the published lists from content_, the shared desktop's name, the default browser and
// the portal's stored sources. It has to run again when one of these changes, not only after a
// refresh; startScreenCast() calls it after storing a source, for example.
void ScreenCapture::updateLists()
{
    if (!content_) {
        displays = std::nullopt;
        return;
    }
    std::vector<DisplayInfo> ordered = content_->displays;
    const QString desktop = sharedDesktopName.get();
    // Moves the shared desktop's display to the front and shifts those before it back by one: with
    // C shared, A, B, C becomes C, A, B. The loop starts at 1 because a display at index 0 needs
    // no move.
    for (size_t i = 1; i < ordered.size(); ++i)
        if (ordered[i].captureName() == desktop) std::rotate(ordered.begin(), ordered.begin() + long(i), ordered.begin() + long(i) + 1);
    displays = ordered;

    const std::vector<WindowInfo> listed = filterWindows(content_->windows);
    std::vector<ShareableWindow> shared;
    for (const WindowInfo& window : listed) shared.push_back(shareable(window));
    windows = listed;
    allWindows = shared;

    const std::optional<QString> browser = browserIdentifier();
    std::vector<WindowInfo> browsers;
    // While the default browser is unknown this list stays empty, because filterWindows() lets
    // only windows with a named owner through.
    for (const WindowInfo& window : listed)
        if (window.owningApplication ? browser && bundleOf(window) == *browser : !browser) browsers.push_back(window);
    browserWindows = browsers;
    // Comes after browserWindows is set, and gives a pending wait its chance to see the page's
    // window on every rebuild.
    noteBrowserWindows(browsers);

    std::vector<Application> apps;
    // Walks the unfiltered windows, not the sorted ones, so that applications keep the order in
    // which their windows were reported. An application is added once, and only if at least one of
    // its windows passed the filter.
    for (const WindowInfo& window : content_->windows) {
        if (!window.owningApplication) continue;
        const Application& app = *window.owningApplication;
        if (std::find(apps.begin(), apps.end(), app) != apps.end()) continue;
        const bool ownsListed = std::any_of(listed.begin(), listed.end(),
                                            [&](const WindowInfo& w) { return w.owningApplication == app; });
        if (ownsListed) apps.push_back(app);
    }
    applications = apps;

    std::vector<QString> names;
    // Window names come first, then displays, then the portal's sources. Application names are not
    // part of allNames.
    for (const WindowInfo& window : listed) names.push_back(captureName(window));
    for (const DisplayInfo& display : ordered) names.push_back(display.captureName());
    if (choosesThroughDesktop())
        for (const ScreenCastSources::Source& source : screenCastSources_.all()) names.push_back(source.name);
    allNames = names;
}

// The desktop is asked once, on the first call; until it answers, the result is nothing. An answer
// that found no browser is stored as well, which is why the field is an optional inside an
// optional.
std::optional<QString> ScreenCapture::browserIdentifier()
{
    if (!browserIdentifier_ && !browserAsked_) {
        browserAsked_ = true;
        // Tells an answer given during the call from one that comes later. updateLists() calls
        // this method itself, so an immediate answer must not start it again: the value is simply
        // returned below. A later answer finds the flag false and rebuilds the lists.
        const auto answering = std::make_shared<bool>(true);
        queryDefaultBrowser([this, answering, alive = std::weak_ptr<bool>(alive_)](std::optional<QString> identifier) {
            if (alive.expired()) return;
            browserIdentifier_ = std::move(identifier);
            // A later answer changes which windows are the browser's.
            if (!*answering) updateLists();
        });
        *answering = false;
    }
    return browserIdentifier_ ? *browserIdentifier_ : std::nullopt;
}

void ScreenCapture::queryDefaultBrowser(std::function<void(std::optional<QString>)> done)
{
    BrowserWindowSharing::lookUpDefaultBrowser(this, std::move(done));
}

bool ScreenCapture::openInBrowser(const QUrl& url) { return BrowserWindowSharing::open(url); }

// With the portal, every stored source that is not a window counts as a screen, and the result may
// be empty but is never missing. Otherwise nothing is returned until a list exists.
std::optional<std::vector<QString>> ScreenCapture::displayNames() const
{
    if (choosesThroughDesktop()) {
        std::vector<QString> names;
        for (const ScreenCastSources::Source& source : screenCastSources_.all())
            if (source.sourceType != ScreenCastPortal::window) names.push_back(source.name);
        return names;
    }
    const auto& list = displays.get();
    if (!list) return std::nullopt;
    std::vector<QString> names;
    names.reserve(list->size());
    for (const DisplayInfo& display : *list) names.push_back(display.captureName());
    return names;
}

// Finds the browser among the listed applications, so a browser without a listed window gives
// nothing even though its identifier is known.
std::optional<ScreenCapture::Application> ScreenCapture::browserApplication()
{
    const std::optional<QString> browser = browserIdentifier();
    if (!browser) return std::nullopt;
    std::optional<Application> found;
    for (const Application& app : applications.get().value_or(std::vector<Application>{}))
        if (app.bundleIdentifier == *browser) {
            found = app;
            break;
        }
    logLine(QStringLiteral("id ") + *browser + QLatin1Char(' ') + (found ? logExcerpt(found->name) : QStringLiteral("nil")));
    return found;
}

// Replaces the two placeholder names with real ones. "default-browser" becomes the browser's
// application name, or stays as it is when the browser has no listed window; "default-desktop"
// becomes the shared desktop's name. Other names pass through unchanged.
QString ScreenCapture::resolvedCaptureName(const QString& name)
{
    if (name == QLatin1String("default-browser")) {
        const auto browser = browserApplication();
        return browser ? browser->name : name;
    }
    if (name == QLatin1String("default-desktop")) return sharedDesktopName.get();
    return name;
}

// The list is replaced before the selection, so a newly selected stream is already in `streams`
// when selectedStream changes. With `select` false the stream runs beside the current selection.
void ScreenCapture::keepAndSelect(const StreamPtr& stream, bool select)
{
    std::vector<StreamPtr> kept = streams.get();
    kept.push_back(stream);
    streams = kept;
    if (select) selectedStream = stream;
}

void ScreenCapture::halt(WindowStream& stream) { stream.stop(); }

// Tries the streams already held, then displays, applications and windows; the first match wins,
// so an application hides a window of the same name. A non-null result means that the name was
// found, not that capturing began: a capture that fails still returns the host.
PresentingHost* ScreenCapture::startStream(const QString& name)
{
    for (const StreamPtr& stream : streams.get())
        if (stream->name() == name) return this;
    const auto& shownDisplays = displays.get();
    if (shownDisplays) {
        for (const DisplayInfo& display : *shownDisplays) {
            if (display.captureName() != name) continue;
            QString error;
            if (StreamPtr stream = WindowStream::make(display, &error)) keepAndSelect(stream, true);
            else logLine(QStringLiteral("Cannot capture ") + logExcerpt(name) + QStringLiteral(": ") + error);
            // The display asked for becomes the shared desktop, which is what "default-desktop"
            // stands for from now on.
            if (sharedDesktopName.get() != name) sharedDesktopName.set(name);
            return this;
        }
    }
    for (const Application& app : applications.get().value_or(std::vector<Application>{}))
        if (app.name == name) {
            startStream(app);
            return this;
        }
    for (const WindowInfo& window : windows.get().value_or(std::vector<WindowInfo>{}))
        if (captureName(window) == name) {
            startStream(window);
            return this;
        }
    // Wired phones and tablets cannot be captured on this platform.
    return nullptr;
}

// An application is captured on one display: the shared desktop if it is listed, otherwise the
// first. Without a display it returns false and leaves `error` untouched.
bool ScreenCapture::startStream(const Application& application, QString* error)
{
    const auto& shownDisplays = displays.get();
    if (!shownDisplays || shownDisplays->empty()) return false;
    const DisplayInfo* chosen = &shownDisplays->front();
    for (const DisplayInfo& display : *shownDisplays)
        if (display.captureName() == sharedDesktopName.get()) {
            chosen = &display;
            break;
        }
    StreamPtr stream = WindowStream::make(application, *chosen, true, error);
    if (!stream) return false;
    keepAndSelect(stream, true);
    return true;
}

bool ScreenCapture::startStream(const WindowInfo& window, QString* error)
{
    StreamPtr stream = WindowStream::make(window, true, error);
    if (!stream) return false;
    keepAndSelect(stream, true);
    return true;
}

// Makes an ordinary window stream, turns its picture off and its sound on, and leaves the
// selection alone, so the picture being shown does not change.
bool ScreenCapture::startAudioStream(const WindowInfo& window, QString* error)
{
    StreamPtr stream = WindowStream::make(window, true, error);
    if (!stream) return false;
    stream->videoEnabled = false;
    stream->audioEnabled = true;
    keepAndSelect(stream, false);
    return true;
}

// Makes a stream that is neither added to `streams` nor selected: the caller holds it and decides
// when it ends. The lists are searched as they are, without a refresh, and null means that no name
// matched or that the capture could not be made.
ScreenCapture::StreamPtr ScreenCapture::makeStream(const QString& captureName_, bool audio)
{
    const QString name = resolvedCaptureName(captureName_);
    const std::vector<DisplayInfo> shownDisplays = displays.get().value_or(std::vector<DisplayInfo>{});
    for (const DisplayInfo& display : shownDisplays)
        if (display.captureName() == name) return WindowStream::make(display);
    for (const Application& app : applications.get().value_or(std::vector<Application>{})) {
        if (app.name != name) continue;
        // Unlike startStream(), this takes only the shared desktop's display. If that one is not
        // listed, the search goes on to the windows.
        for (const DisplayInfo& display : shownDisplays)
            if (display.captureName() == sharedDesktopName.get()) return WindowStream::make(app, display, audio);
    }
    for (const WindowInfo& window : windows.get().value_or(std::vector<WindowInfo>{}))
        if (captureName(window) == name) return WindowStream::make(window, audio);
    return nullptr;
}

void ScreenCapture::stopStreams(const QString& bundleIdentifier)
{
    // Collected first, because removeStream() replaces the list this loop walks. A stream without
    // a window or an owner has no identifier to compare and keeps running.
    std::vector<StreamPtr> taken;
    for (const StreamPtr& stream : streams.get())
        if (stream->window && stream->window->owningApplication &&
            stream->window->owningApplication->bundleIdentifier == bundleIdentifier)
            taken.push_back(stream);
    for (const StreamPtr& stream : taken) removeStream(stream);
}

// The argument is still read after `streams` has been replaced, so callers have to pass a pointer
// they hold themselves, not a reference into that list. Removing the selected stream leaves
// nothing selected; no other stream takes its place.
void ScreenCapture::removeStream(const StreamPtr& stream)
{
    if (!stream) return;
    halt(*stream);
    std::vector<StreamPtr> kept = streams.get();
    std::erase_if(kept, [&](const StreamPtr& s) { return s->id == stream->id; });
    streams = kept;
    if (selectedStream.get() == stream) selectedStream = nullptr;
}

void ScreenCapture::stopAllStreams()
{
    for (const StreamPtr& stream : streams.get()) halt(*stream);
    streams = std::vector<StreamPtr>{};
    // selectedStream can be set from outside and need not be in the list, so it is stopped
    // separately. A stream found in both places gets stop() twice.
    if (selectedStream.get()) halt(*selectedStream.get());
    selectedStream = nullptr;
    // Forgetting the page and its window makes the next showURLInBrowser() open the page again,
    // even for the same URL.
    currentBrowserWindow_.reset();
    currentlySharingBrowserURL_.reset();
    confirmingBrowserWindow = false;
}

void ScreenCapture::captureAudio(const ShareableWindow& window, std::function<void(bool)> done)
{
    if (const auto reason = windowAudioUnavailableReason()) {
        reportShareProblem(*reason);
        if (done) done(false);
        return;
    }
    // Matched by window id, not by name, so a title changed since the caller got its copy does no
    // harm. A window no longer listed gives false.
    for (const WindowInfo& listed : windows.get().value_or(std::vector<WindowInfo>{}))
        if (listed.windowId == window.windowId) {
            QString error;
            const bool ok = startAudioStream(listed, &error);
            if (!ok) logLine(QStringLiteral("Cannot capture the audio of ") + logExcerpt(captureName(listed)) + QStringLiteral(": ") + error);
            if (done) done(ok);
            return;
        }
    if (done) done(false);
}

void ScreenCapture::stopAudioCapture(const QString& bundleIdentifier) { stopStreams(bundleIdentifier); }

void ScreenCapture::stopStream(const AudioCaptureSource& stream)
{
    const std::vector<StreamPtr> kept = streams.get();   // removeStream replaces the list
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const StreamPtr& s) {
        // Converting to the base class first makes the two addresses comparable: the
        // AudioCaptureSource part need not start where the WindowStream does.
        return static_cast<const AudioCaptureSource*>(s.get()) == &stream;
    });
    if (found != kept.end()) removeStream(*found);
}

std::vector<QString> ScreenCapture::streamNames() const
{
    std::vector<QString> names;
    for (const StreamPtr& stream : streams.get()) names.push_back(stream->name());
    return names;
}

std::optional<QString> ScreenCapture::windowListUnavailableReason() const
{
    if (!choosesThroughDesktop()) return std::nullopt;
    return QStringLiteral("On Wayland the program cannot list windows: share one through the desktop's dialog.");
}

std::optional<QString> ScreenCapture::windowAudioUnavailableReason() const
{
    if (!choosesThroughDesktop()) return std::nullopt;
    return QStringLiteral("On Wayland the desktop's portal does not say which application a shared window belongs "
                          "to, so no window's sound can be picked out.");
}

// Gets a host for a card's name in three steps: the selected stream if it already runs under that
// name, otherwise the portal, otherwise a fresh listing followed by startStream(). The last step
// refreshes first so that a window opened since the last poll can be found.
void ScreenCapture::presentingHost(const QString& captureName_, HostCompletion done)
{
    const QString name = resolvedCaptureName(captureName_);
    const StreamPtr& selected = selectedStream.get();
    if (selected && selected->name() == name && selected->started.get()) {
        if (done) done(this);
        return;
    }
    if (choosesThroughDesktop()) {
        // The requested name goes along with the resolved one because resolving loses the fact
        // that "default-desktop" was asked for.
        presentScreenCast(captureName_, name, std::move(done));
        return;
    }
    refresh([this, name, done = std::move(done)] {
        PresentingHost* host = startStream(name);
        if (done) done(host);
    });
}

void ScreenCapture::shareDidNotStart(const QString& captureName)
{
    // Where the desktop's dialog chooses, it has said why, or the user cancelled it.
    if (choosesThroughDesktop()) return;
    reportShareProblem(unsharedReason(captureName));
}

void ScreenCapture::showURLInBrowser(const QUrl& url, HostCompletion done)
{
    refresh([this, url, done = std::move(done)] {
        const auto& listed = browserWindows.get();
        // The same URL is enough to skip opening the page only while the window confirmed for it
        // is still listed. If the user closed that window, the page is opened again.
        const bool stillShown = currentBrowserWindow_ && listed &&
                                std::any_of(listed->begin(), listed->end(), [&](const WindowInfo& w) {
                                    return w.windowId == currentBrowserWindow_->windowId;
                                });
        if (currentlySharingBrowserURL_ == url && stillShown) {
            if (done) done(this);
            return;
        }
        std::weak_ptr<bool> alive = alive_;
        // Opening is posted, so the URL is recorded and `done` is called before the browser is
        // asked. `done` therefore gets the host without waiting for the page.
        MainQueue::async([this, alive, url] {
            if (alive.expired()) return;
            bool opened = false;
            const QPointer<QWindow> ours = BrowserWindowSharing::keepOurWindowInFront([&] { opened = openInBrowser(url); });
            // No page was opened (the user has been told why): no browser window to wait for
            // or to offer, and the next time the card goes live tries again.
            if (!opened) {
                // Clears the record only if it is still this URL: if page B was requested before
                // opening A failed, the field holds B and is left alone.
                if (currentlySharingBrowserURL_ == url) currentlySharingBrowserURL_.reset();
                return;
            }
            waitForBrowserWindow(ours);
            confirmingBrowserWindow = true;
        });
        currentlySharingBrowserURL_ = url;
        if (done) done(this);
    });
}

// Without a window to bring back there is nothing to wait for, and an earlier wait is ended too.
// Otherwise the browser's windows as last listed become the baseline for noteBrowserWindows(), and
// the tick refreshes until a change shows or the deadline passes.
void ScreenCapture::waitForBrowserWindow(QPointer<QWindow> ours)
{
    windowToKeepInFront_ = ours;
    if (!ours) {
        stopWaitingForBrowserWindow();
        return;
    }
    browserWindowsBeforePage_ = browserWindows.get().value_or(std::vector<WindowInfo>{});
    browserWindowDeadline_ = QDeadlineTimer(browserWindowWait_);
    browserWindowTick_.start();
}

void ScreenCapture::noteBrowserWindows(const std::vector<WindowInfo>& listed)
{
    if (!browserWindowTick_.isActive()) return;
    // If the baseline holds a window titled "News" and the same window is now titled "Slides", it
    // counts as renamed and the wait ends.
    const WindowListChange change = WindowListChange::between(browserWindowsBeforePage_, listed);
    // A closed window is no sign of the page; a new one, or one with a new title, is.
    if (change.added.empty() && change.renamed.empty()) return;
    // The browser raises its window as it shows it: ours goes back in front.
    if (windowToKeepInFront_) windowToKeepInFront_->requestActivate();
    stopWaitingForBrowserWindow();
}

// Ends the wait whether the page showed, the time ran out or there was no window of ours. The
// stopped timer is what turns noteBrowserWindows() off.
void ScreenCapture::stopWaitingForBrowserWindow()
{
    browserWindowTick_.stop();
    windowToKeepInFront_.clear();
    browserWindowsBeforePage_.clear();
}

void ScreenCapture::confirmFirstBrowserWindow()
{
    const auto& listed = browserWindows.get();
    if (!listed || listed->empty()) return;
    // Copied, because the window is needed after the stream has started, to be remembered as the
    // one showing the page. On failure confirmingBrowserWindow stays set, so the confirmation can
    // be tried again.
    const WindowInfo first = listed->front();
    QString error;
    if (!startStream(first, &error)) {
        logLine(QStringLiteral("Cannot capture the browser window: ") + error);
        return;
    }
    currentBrowserWindow_ = first;
    confirmingBrowserWindow = false;
}

void ScreenCapture::showContentPicker(ShareType type, const std::vector<std::shared_ptr<Card>>& focusedCards)
{
    if (type != ShareType::display && type != ShareType::app && type != ShareType::window) return;
    // Nothing is stopped: the picker only picks a name, started later by the card.
    contentPickerFocusedCards_ = focusedCards;
    contentPickerType_ = type;
    if (choosesThroughDesktop()) {
        pickThroughDesktop(type);
        return;
    }
    emit contentPickerRequested(type);
}

// Nothing means cancel and drops the waiting cards; an empty name is ignored and leaves them
// waiting.
void ScreenCapture::applyPickedName(const std::optional<QString>& name)
{
    if (!name) {
        contentPickerFocusedCards_.reset();
        return;
    }
    if (!contentPickerFocusedCards_ || !contentPickerType_) return;
    if (name->isEmpty()) return;
    // Each posted task owns its card and a copy of the name, so neither can disappear before it
    // runs.
    for (const std::shared_ptr<Card>& card : *contentPickerFocusedCards_)
        MainQueue::async([card, picked = *name] { card->sharedSourceName = std::optional<QString>(picked); });
}

void ScreenCapture::stop(std::function<void()> done)
{
    stopAllStreams();
    if (done) done();
}

std::shared_ptr<Presentable> ScreenCapture::presentable() const { return selectedStream.get(); }

// --- Sharing through the desktop's portal ------------------------------------------------

void ScreenCapture::openScreenCast(const ScreenCastPortal::Request& request, ScreenCastPortal::Done done)
{
    ScreenCastPortal::open(request, std::move(done));
}

void ScreenCapture::reportShareProblem(const QString& reason)
{
    logLine(QStringLiteral("Screen sharing: ") + reason);
    shareProblem = std::optional<QString>(reason);
    emit shareRefused(reason);
}

// Reuses a running stream of that name, then looks for a stored source, and only then considers
// asking for a new screen.
void ScreenCapture::presentScreenCast(const QString& requested, const QString& name, HostCompletion done)
{
    for (const StreamPtr& stream : streams.get())
        if (stream->name() == name && stream->started.get()) {
            selectedStream = stream;
            if (done) done(this);
            return;
        }
    const std::optional<ScreenCastSources::Source> stored = screenCastSources_.find(name);
    // The desktop's own share, or a display named on another desktop: the dialog asks for
    // a screen. Other names (a camera's, a window's listed on X11) are none of the portal's.
    static const QRegularExpression displayName(QStringLiteral("^Display \\d+ x \\d+$"));
    // "Display 1920 x 1080" has the form of a screen's name and leads to the dialog even if no
    // such display exists here; "Editor: notes.txt" does not, and unless it is stored it ends with
    // a null host.
    const bool desktop = requested == QLatin1String("default-desktop") || name.isEmpty() ||
                         name == sharedDesktopName.get() || displayName.match(name).hasMatch();
    if (!stored && !desktop) {
        if (done) done(nullptr);
        return;
    }
    // An empty name tells startScreenCast() that this is a new share, to be named once the desktop
    // has agreed.
    startScreenCast(stored ? name : QString(), stored ? stored->sourceType : std::uint32_t(ScreenCastPortal::monitor),
                    stored ? stored->restoreToken : std::nullopt, std::move(done));
}

void ScreenCapture::shareThroughDesktop(std::uint32_t sourceType, std::function<void(std::optional<QString>)> done)
{
    startScreenCast(QString(), sourceType, std::nullopt, [this, done = std::move(done)](PresentingHost* host) {
        // Reading the selection works because startScreenCast() selects the new stream before it
        // runs the completions.
        const StreamPtr& selected = selectedStream.get();
        if (done) done(host && selected ? std::optional<QString>(selected->name()) : std::nullopt);
    });
}

void ScreenCapture::startScreenCast(const QString& storedName, std::uint32_t type, std::optional<QString> token,
                                    HostCompletion done)
{
    // The line break keeps name and type apart: "Shared Screen 1" with type 1 gives "Shared Screen
    // 1\n1", and a new share of that type gives "\n1".
    const QString key = storedName + QLatin1Char('\n') + QString::number(type);
    auto& waiting = pendingScreenCasts_[key];
    waiting.push_back(std::move(done));
    // Later requests for the same key only leave their completion; the token they brought is not
    // used.
    if (waiting.size() > 1) return;   // one dialog or restore for them all

    ScreenCastPortal::Request request;
    request.sourceTypes = type;
    request.restoreToken = std::move(token);
    openScreenCast(request, [this, key, storedName, type, alive = std::weak_ptr<bool>(alive_)](ScreenCastPortal::Outcome outcome) {
        if (alive.expired()) return;
        // The completions are taken out and the key erased before one of them runs, so a
        // completion that asks for the same share again starts a new request instead of joining
        // the finished one.
        std::vector<HostCompletion> completions = std::move(pendingScreenCasts_[key]);
        pendingScreenCasts_.erase(key);
        auto finish = [&](PresentingHost* host) {
            for (HostCompletion& completion : completions)
                if (completion) completion(host);
        };
        if (outcome.status != ScreenCastPortal::Outcome::Status::started) {
            reportShareProblem(outcome.reason);
            return finish(nullptr);
        }
        const QString shared = storedName.isEmpty() ? screenCastSources_.newName(type) : storedName;
        // The token given is spent: whatever came back replaces it.
        screenCastSources_.remember({shared, type, outcome.session->restoreToken()});
        if (outcome.askedAgain) logLine(QStringLiteral("The desktop no longer knew ") + logExcerpt(shared) + QStringLiteral(" and asked again"));
        QString error;
        StreamPtr stream = WindowStream::make(shared, outcome.session, &error);
        updateLists();
        if (!stream) {
            reportShareProblem(QStringLiteral("Cannot read what the desktop shares: ") + error);
            return finish(nullptr);
        }
        keepAndSelect(stream, true);
        shareProblem = std::nullopt;
        // Only a screen becomes the shared desktop; sharing a window leaves that name as it was.
        if (type != ScreenCastPortal::window && sharedDesktopName.get() != shared) sharedDesktopName.set(shared);
        finish(this);
    });
}

// Asks the desktop for a source just to give it a name and a token; no stream is made here. A
// refusal or cancel is reported and drops the waiting cards.
void ScreenCapture::pickThroughDesktop(ShareType type)
{
    ScreenCastPortal::Request request;
    // The portal knows no applications: an application's share is one of its windows.
    request.sourceTypes = type == ShareType::display ? ScreenCastPortal::monitor : ScreenCastPortal::window;
    const std::uint32_t sourceType = request.sourceTypes;
    openScreenCast(request, [this, sourceType, alive = std::weak_ptr<bool>(alive_)](ScreenCastPortal::Outcome outcome) {
        if (alive.expired()) return;
        if (outcome.status != ScreenCastPortal::Outcome::Status::started) {
            reportShareProblem(outcome.reason);
            applyPickedName(std::nullopt);
            return;
        }
        const QString name = screenCastSources_.newName(sourceType);
        screenCastSources_.remember({name, sourceType, outcome.session->restoreToken()});
        shareProblem = std::nullopt;
        // Runs after the source is stored and before the cards get its name, so the name is
        // already in allNames when they do.
        updateLists();
        // The session ends here; the card shares the source again with its token when it goes live.
        applyPickedName(name);
    });
}

} // namespace vantle
