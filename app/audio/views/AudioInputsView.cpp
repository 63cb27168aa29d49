/*
 * Works out which routers belong in the panel and keeps a pad standing for each. Change signals
 * from the three states go through scheduleRefresh(), while a timer calls refresh() directly.
 * refresh() asks content() for the wanted list, compares it with shown_ and calls rebuild() when
 * they differ. rebuild() makes the widgets, and placePads() puts them in the layout; setColumns()
 * uses placePads() too, so a new column count keeps the existing pads.
 */
#include "app/audio/views/AudioInputsView.h"

#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioPlaceholderSource.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/FakeRouter.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/audio/MusicActor.h"
#include "app/audio/MusicPlaybackSource.h"
#include "app/audio/views/AudioPad.h"
#include "app/audio/views/MusicAccessoryView.h"
#include "app/audio/views/PickMicButton.h"
#include "app/shell/ScreenCaptureState.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace vantle {

namespace {
using Kind = AudioSourceSelection::Kind;

// Whether the router's source is still there to be heard.
bool sourceAlive(const AudioRouter& router)
{
    // A router can outlive its source, since this panel and its pads hold routers strongly, so a
    // successful lock() in liveRouters() is not enough. A capture must still be taking sound and a
    // movie must still be referenced; the other kinds count as alive.
    const AudioSourceSelection& source = router.source();
    switch (source.kind()) {
    case Kind::screen: {
        const auto capture = source.screen();
        return capture && capture->capturesAudio();
    }
    case Kind::movie:
        return source.movie().wrappedReference() != nullptr;
    default:
        return true;
    }
}

// Expired entries are skipped and the order of knownRouters() is kept; content() relies on that
// order for the captures and for taking the last movie.
std::vector<std::shared_ptr<AudioRouter>> liveRouters(AudioState& state, Kind kind)
{
    std::vector<std::shared_ptr<AudioRouter>> found;
    for (const auto& entry : state.knownRouters())
        if (auto router = entry.lock(); router && router->source().kind() == kind && sourceAlive(*router))
            found.push_back(std::move(router));
    return found;
}
} // namespace

AudioInputsView::AudioInputsView(AudioPadLayout layout, AudioState& audioState, MusicActor& musicActor,
                                 ScreenCaptureState& screenCaptureState, QWidget* parent)
    : QWidget(parent),
      layout_(layout),
      audioState_(audioState),
      musicActor_(musicActor),
      screenCaptureState_(screenCaptureState)
{
    if (layout_ == AudioPadLayout::pad) new QGridLayout(this);
    else if (layout_ == AudioPadLayout::horizontal) new QHBoxLayout(this);
    else new QVBoxLayout(this);
    QWidget::layout()->setContentsMargins(0, 0, 0, 0);

    connect(&audioState_, &ObservableObject::changed, this, &AudioInputsView::scheduleRefresh);
    connect(&musicActor_, &ObservableObject::changed, this, &AudioInputsView::scheduleRefresh);
    connect(&screenCaptureState_, &ObservableObject::changed, this, &AudioInputsView::scheduleRefresh);
    poll_.setInterval(1000);
    connect(&poll_, &QTimer::timeout, this, &AudioInputsView::refresh);
    poll_.start();
    refresh();
}

AudioInputsView::Content AudioInputsView::content()
{
    Content content;
    auto& routers = content.routers;

    // 1. The selected main source.
    const AudioSourceSelection& selected = audioState_.selectedSource();
    switch (selected.kind()) {
    case Kind::device:
        if (const auto& device = selected.device(); device && device->audioRouter())
            routers.push_back(device->audioRouter());
        break;
    case Kind::placeholder:
        // A placeholder with a router of its own shows a pad over it.
        if (const auto& placeholder = selected.placeholder(); placeholder && placeholder->router) {
            routers.push_back(placeholder->router);
            break;
        }
        // With no router of its own, the placeholder is looked up among the registered routers
        // like a capture or a movie, and the first one with an equal source is taken.
        [[fallthrough]];
    case Kind::screen:
    case Kind::movie:
        for (const auto& router : liveRouters(audioState_, selected.kind()))
            if (router->source() == selected) {
                routers.push_back(router);
                break;
            }
        break;
    case Kind::music:
        break;   // the music pad follows
    case Kind::none:
        content.picker = layout_ != AudioPadLayout::pad;
        break;
    }

    // 2. The music track, while its channel has not reported itself removed.
    if (const auto& player = musicActor_.musicPlayer.get(); player && !player->channelRemoved()) {
        // Kept twice: in the list for its place, and by itself so that rebuild() can tell by
        // pointer which pad gets the stop button.
        content.musicRouter = player->audioRouterPointer();
        routers.push_back(content.musicRouter);
    }

    // 3. Every application-audio capture, in the order they started.
    for (auto& router : liveRouters(audioState_, Kind::screen)) routers.push_back(std::move(router));

    // 4. The microphones added through the add button.
    for (const auto& device : audioState_.selectedDevices.get())
        if (device && device->audioRouter()) routers.push_back(device->audioRouter());

    // 5. The playing movie (the latest movie router whose movie is still there).
    if (auto movies = liveRouters(audioState_, Kind::movie); !movies.empty()) routers.push_back(movies.back());
    return content;
}

void AudioInputsView::scheduleRefresh() { queuedRefresh_.schedule(); }

void AudioInputsView::refresh()
{
    Content now = content();
    // Routers are compared by pointer and position. A new volume on a shown router leaves the pads
    // alone, while {A, B} turning into {B, A} makes both again.
    if (now == shown_) return;
    rebuild(std::move(now));
}

void AudioInputsView::rebuild(Content content)
{
    // The old pads live on until control returns to the event loop, so one whose handler is still
    // running is not destroyed under it. Emptying the list keeps placePads() from laying them out
    // again.
    for (AudioPad* pad : pads_) pad->deleteLater();
    pads_.clear();
    if (picker_) picker_->deleteLater();
    picker_ = nullptr;

    if (content.picker) picker_ = new PickMicButton(layout_, audioState_, this);
    for (const auto& router : content.routers) {
        QWidget* accessory =
            router == content.musicRouter ? new MusicAccessoryView(content.musicRouter, musicActor_, 0.0) : nullptr;
        pads_.push_back(new AudioPad(router, layout_, accessory, this));
    }
    shown_ = std::move(content);
    placePads();
}

void AudioInputsView::setColumns(int columns)
{
    // placePads() divides by columns_, so zero and negative counts are turned away.
    if (columns < 1 || columns == columns_) return;
    columns_ = columns;
    placePads();
}

void AudioInputsView::placePads()
{
    // takeAt() hands over the layout item, which is deleted here; the widget it held stays a child
    // of the panel.
    QLayout* box = QWidget::layout();
    while (QLayoutItem* item = box->takeAt(0)) delete item;
    std::vector<QWidget*> shown;
    if (picker_) shown.push_back(picker_);
    shown.insert(shown.end(), pads_.begin(), pads_.end());
    for (QWidget* widget : shown) {
        if (auto* grid = qobject_cast<QGridLayout*>(box)) {
            // The count before adding is the next free cell, as the grid was emptied above. With 2
            // columns the third widget has index 2 and lands in row 1, column 0.
            const int index = grid->count();
            grid->addWidget(widget, index / columns_, index % columns_);
        } else {
            box->addWidget(widget);
        }
    }
}

} // namespace vantle
