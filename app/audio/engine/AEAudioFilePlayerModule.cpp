/*
 * Plays a file region by keeping a file-reading audio unit scheduled and shaping its output each
 * render cycle. The main thread loads the file, converts region times to file frames, schedules
 * the unit, and arms a start time before raising the playing flag that process() checks first.
 * process() then waits, catches up or starts mid-cycle, renders, applies fades, and publishes the
 * playhead with the host time it belongs to, from which currentTime() extrapolates. When playback
 * ends, the render thread sets a flag and posts an empty message. The main-thread handler works
 * out from the shared state which block to run.
 */
#include "app/audio/engine/AEAudioFilePlayerModule.h"

#include "app/audio/engine/AEAudioBufferList.h"
#include "app/audio/engine/AEBufferStack.h"
#include "app/audio/engine/AEDSPUtilities.h"
#include "app/audio/engine/AEHostTime.h"
#include "app/audio/engine/AELogStatus.h"
#include "app/audio/engine/AEMainThreadEndpoint.h"
#include "app/audio/engine/AERenderer.h"

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {

// Tolerance below which the region setters treat a new value as unchanged and leave the schedule
// alone.
constexpr double sameTime = 2.220446049250313e-16;
constexpr OSStatus paramError = -50;

// Round to nearest, halves away from zero; negative values become 0, large ones saturate.
std::uint32_t roundUnsigned(double value)
{
    // Written as a negated comparison so that NaN also becomes 0; converting NaN to an integer
    // would be undefined.
    if (!(value > 0)) return 0;
    const double rounded = std::round(value);
    return rounded >= double(UINT32_MAX) ? UINT32_MAX : std::uint32_t(rounded);
}

std::int64_t roundSigned(double value) { return std::int64_t(std::llround(value)); }

void silence(const AudioBufferList* list, std::uint32_t offset, std::uint32_t frames)
{
    if (frames > 0) AEAudioBufferListZero(const_cast<AudioBufferList*>(list), offset, frames);
}

// A view of `list` from `offset` for `frames`, on the caller's stack.
struct View {
    // The list returned by list() lives inside the View, so the View must outlive each use of that
    // pointer.
    AudioBufferListStorage<AEBufferStackMaxChannelsPerBuffer> storage;
    View(const AudioBufferList* list, std::uint32_t offset, std::uint32_t frames)
    {
        AEAudioBufferListAlias(storage.list(), list, offset, frames);
    }
    AudioBufferList* list() { return storage.list(); }
};

// Applies a linear gain in place, from `start` and changing by `step` per frame. `start` is a
// by-value parameter whose address is passed on, so the caller's gain is not touched.
void ramp(const AudioBufferList* list, std::uint32_t offset, std::uint32_t frames, float start, float step)
{
    if (frames == 0) return;
    View view(list, offset, frames);
    AEDSPScaleByRamp(view.list(), &start, frames, view.list(), step);
}

} // namespace

// Loading must come before start(), because setup() builds no unit while audioFile_ is empty. The
// endpoint holder is made last; until it exists, ensureMainThreadEndpoint() and postToMainThread()
// do nothing.
std::unique_ptr<AEAudioFilePlayerModule> AEAudioFilePlayerModule::create(AERenderer* renderer, const std::string& path,
                                                                         AEAudioFileError* error)
{
    std::unique_ptr<AEAudioFilePlayerModule> module(new AEAudioFilePlayerModule(renderer));
    if (!module->loadAudioFileWithPath(path, error)) return nullptr;
    if (!module->start(nullptr)) {
        if (error) *error = {paramError, "Couldn't open the audio file"};
        return nullptr;
    }
    module->setProcessFunction(&AEAudioFilePlayerModule::process);
    module->setIsActiveFunction(&AEAudioFilePlayerModule::isActive);
    module->mainThreadEndpointValue_ = std::make_unique<AEManagedValue>();
    return module;
}

AEAudioFilePlayerModule::AEAudioFilePlayerModule(AERenderer* renderer)
    : AEAudioUnitModule(renderer, AEAudioFilePlayerUnit::description())
{
}

AEAudioFilePlayerModule::~AEAudioFilePlayerModule() = default;

// Members are assigned after the last check, so a failed load leaves the previous file, region and
// path as they were.
bool AEAudioFilePlayerModule::loadAudioFileWithPath(const std::string& path, AEAudioFileError* error)
{
    AEAudioFileError openError;
    AudioStreamBasicDescription format;
    std::uint64_t length = 0;
    auto file = AEAudioFileOpenForReading(path, &format, &length, &openError);
    if (!file) {
        // The two user messages are told apart by the exact text of the opener's description, so
        // that string must stay in step with the one compared here.
        const bool unreadable = openError.description != "Couldn't open source file";
        if (error) *error = {openError.code, unreadable ? "Couldn't read the audio file" : "Couldn't open the audio file"};
        return false;
    }
    // An unknown length is reported as 0, so this test has to precede the one for an empty file,
    // or such files would be called empty.
    if (!file->lengthKnown()) {
        if (error) *error = {OSStatus(AEFourCharCodeFromString("dta?")), "Couldn't read the audio file"};
        return false;
    }
    if (length == 0) {
        if (error) *error = {paramError, "This audio file is empty"};
        return false;
    }
    audioFile_ = std::move(file);
    fileSampleRate_ = format.mSampleRate;
    channels_ = format.mChannelsPerFrame;
    // The header's length is a claim, so it is capped by what the file's size could hold and by
    // the 32-bit frame positions used here. A 1,000-byte file claiming 1,000,000 frames is taken
    // as 64,000.
    lengthInFrames_ = std::uint32_t(std::min<std::uint64_t>({length, AEAudioFilePlausibleFrames(path), UINT32_MAX}));
    regionStartTime_.store(0);
    regionDuration_.store(double(lengthInFrames_) / fileSampleRate_);
    path_ = path;
    return true;
}

// Runs the base setup first because that provides unitInSetup(). The unit is given path_, not
// audioFile_, so it opens the file by name.
bool AEAudioFilePlayerModule::setup()
{
    if (!audioFile_) return true;
    if (!AEAudioUnitModule::setup()) return false;
    auto* unit = static_cast<AEAudioFilePlayerUnit*>(unitInSetup());
    return unit && unit->setFile(path_);
}

void AEAudioFilePlayerModule::initialize()
{
    if (!audioFile_) return;
    AEAudioUnitModule::initialize();
    // Scheduling from the stored playhead lets a newly initialized unit carry on from the last
    // known position rather than from the region's start.
    schedulePlayRegionFromPosition(roundUnsigned(playhead_.load()));
}

double AEAudioFilePlayerModule::duration() const
{
    return fileSampleRate_ > 0 ? double(lengthInFrames_) / fileSampleRate_ : 0;
}

// Clamps the region to the file, then schedules a partial first pass followed by the whole region.
// With a 44100 Hz file, region start 2 s, duration 3 s and position 100000, startFrame is 88200
// and endFrame 220500, so `first` is 120500 frames from 100000 and `main` is 132300 frames from
// 88200. A position at or before the region's start leaves `first` at its default.
void AEAudioFilePlayerModule::schedulePlayRegionFromPosition(std::uint32_t position)
{
    // During setup and initialization the unit being prepared takes precedence over the one
    // audioUnit() returns.
    auto* unit = static_cast<AEAudioFilePlayerUnit*>(unitInSetup() ? unitInSetup() : audioUnit());
    if (!unit || !audioFile_) return;
    const double fileDuration = duration();
    double start = std::min(regionStartTime_.load(), fileDuration);
    regionStartTime_.store(start);
    if (start + regionDuration_.load() > fileDuration) regionDuration_.store(fileDuration - start);
    const double region = regionDuration_.load();

    const std::uint32_t startFrame = roundUnsigned(start * fileSampleRate_);
    const std::uint32_t endFrame = roundUnsigned((start + region) * fileSampleRate_);
    const std::uint32_t p = std::min(std::max(position, startFrame), endFrame);

    AEAudioFilePlayerUnit::Schedule schedule;
    if (p > startFrame) schedule.first = {p, std::uint64_t(endFrame - p)};
    schedule.main = {startFrame, roundUnsigned(fileSampleRate_ * region)};
    AE_LOG_STATUS(unit->schedule(schedule), "AudioUnitSetProperty(kAudioUnitProperty_ScheduledFileRegion)");

    playhead_.store(p);
    // A zero anchor makes currentTime() return the plain playhead until a cycle has rendered, and
    // makes that cycle post to the main thread again.
    anchorTime_.store(0);
    sequenceScheduled_.store(true);
}

void AEAudioFilePlayerModule::resetUnit()
{
    if (AEAudioFilePlayerUnit* unit = playerUnit()) unit->unschedule();
}

void AEAudioFilePlayerModule::playAtTime(const AudioTimeStamp& time, Block beginBlock)
{
    // A finish the main thread has not handled yet belongs to the previous playback: complete
    // it now, so that handling it later cannot stop this one.
    if (stopEventScheduled_.load()) mainThreadHandler();
    // Cancels a fade-out still in progress, so calling this after stop() keeps the sound going
    // with a new fade-in.
    remainingMicrofadeOutFrames_.store(noStopRequested);
    remainingMicrofadeInFrames_.store(microfadeFrames_.load());
    startTime_.arm(time);
    if (playing_.load()) return;
    beginBlock_ = std::move(beginBlock);
    anchorTime_.store(0);
    // The endpoint has to exist before playing_ is set, or the first cycle's message would have
    // nowhere to go.
    if (beginBlock_ || (completionBlock_ && !loop_.load())) ensureMainThreadEndpoint();
    if (!sequenceScheduled_.load()) schedulePlayRegionFromPosition(roundUnsigned(playhead_.load()));
    // Set last: process() loads this flag with acquire, so once it sees true it also sees the
    // fades, start time and schedule stored above.
    playing_.store(true);
}

// Ends playback in one of two ways. If a timed start is still pending, nothing has sounded, so
// everything is wound up here on the main thread. Otherwise the render thread is asked to fade out
// and reports back through the endpoint. The begin block is dropped in both cases.
void AEAudioFilePlayerModule::stop()
{
    beginBlock_ = {};
    AudioTimeStamp pending;
    std::uint64_t generation = 0;
    // A start with no flags means as soon as possible and counts as already started, so it takes
    // the fade-out path.
    const bool notStarted = startTime_.armed() && startTime_.read(&pending, &generation) && pending.mFlags != 0;
    if (notStarted) {
        startTime_.disarm();
        playing_.store(false);
        resetUnit();
        sequenceScheduled_.store(false);
        if (completionBlock_) completionBlock_();
        dropMainThreadEndpoint();
        return;
    }
    ensureMainThreadEndpoint();
    // With a microfade of 0 this stores 0, which differs from noStopRequested, so the next playing
    // cycle with no fade-in left finishes at once.
    remainingMicrofadeOutFrames_.store(microfadeFrames_.load());
}

double AEAudioFilePlayerModule::currentTime() const
{
    const double playhead = playhead_.load();
    const std::uint64_t anchor = anchorTime_.load();
    if (!playing_.load() || anchor == 0 || fileSampleRate_ <= 0) return fileSampleRate_ > 0 ? playhead / fileSampleRate_ : 0;
    const std::uint64_t now = AEHostTimeNow();
    // The anchor is the host time at the end of the last rendered cycle and is often still ahead
    // of now, so the difference is signed. A playhead at 1.00 s with its anchor 10 ms ahead gives
    // 0.99 s.
    const double since = now >= anchor ? AEHostTicksToSeconds(now - anchor) : -AEHostTicksToSeconds(anchor - now);
    const double t = playhead / fileSampleRate_ + since;
    const double start = regionStartTime_.load();
    const double region = regionDuration_.load();
    if (!loop_.load()) return std::min(t, start + region);
    // A zero-length region would make the fmod below return NaN.
    if (region <= 0) return start;
    // Wraps the extrapolated time into the region. With start 2 and region 3, t = 5.5 gives 2.5,
    // while t = 1.99, just after a loop, gives −0.01, which is lifted to 2.99 and returns 4.99.
    double within = std::fmod(t - start, region);
    if (within < 0) within += region;
    return start + within;
}

void AEAudioFilePlayerModule::setCurrentTime(double seconds)
{
    // Negative times round to 0, and the scheduling call then clamps the frame to the region.
    schedulePlayRegionFromPosition(roundUnsigned(fileSampleRate_ * seconds));
}

void AEAudioFilePlayerModule::setRegionStartTime(double seconds)
{
    if (std::abs(seconds - regionStartTime_.load()) <= sameTime) return;
    const double fileDuration = duration();
    const double start = std::min(std::max(seconds, 0.0), fileDuration);
    // The duration is shortened before the new start is stored, so the render thread does not see
    // a start and duration that together run past the file.
    if (regionDuration_.load() > fileDuration - start) regionDuration_.store(fileDuration - start);
    regionStartTime_.store(start);
    schedulePlayRegionFromPosition(roundUnsigned(start * fileSampleRate_));
}

void AEAudioFilePlayerModule::setRegionDuration(double seconds)
{
    if (std::abs(seconds - regionDuration_.load()) <= sameTime) return;
    regionDuration_.store(std::min(std::max(seconds, 0.0), duration() - regionStartTime_.load()));
    // Reschedules from the current playhead rather than the region's start; if the shorter region
    // no longer contains it, the position is clamped to the region's end.
    schedulePlayRegionFromPosition(roundUnsigned(playhead_.load()));
}

void AEAudioFilePlayerModule::setLoop(bool loop)
{
    loop_.store(loop);
    // A looping region does not end by itself, so playback may have begun without an endpoint;
    // once looping is off, the completion block needs one.
    if (!loop && completionBlock_) ensureMainThreadEndpoint();
}

void AEAudioFilePlayerModule::setCompletionBlock(Block block)
{
    completionBlock_ = std::move(block);
    if (completionBlock_) {
        if (!loop_.load()) ensureMainThreadEndpoint();
    } else if (!beginBlock_) {
        // The endpoint is kept while a begin block is still waiting to run.
        dropMainThreadEndpoint();
    }
}

bool AEAudioFilePlayerModule::hasMainThreadEndpoint() const
{
    return mainThreadEndpointValue_ && mainThreadEndpointValue_->objectValue() != nullptr;
}

void AEAudioFilePlayerModule::setupMainThreadEndpoint()
{
    std::shared_ptr<AEMainThreadEndpoint> endpoint(
        AEMainThreadEndpoint::create([this](const void*, std::size_t) { mainThreadHandler(); }).release());
    // The cast to void keeps the right deleter, because the shared pointer was created from the
    // typed one. postToMainThread() casts the value back to the same type.
    mainThreadEndpointValue_->setObjectValue(std::static_pointer_cast<void>(endpoint));
}

void AEAudioFilePlayerModule::ensureMainThreadEndpoint()
{
    if (mainThreadEndpointValue_ && !hasMainThreadEndpoint()) setupMainThreadEndpoint();
}

void AEAudioFilePlayerModule::dropMainThreadEndpoint()
{
    if (hasMainThreadEndpoint()) mainThreadEndpointValue_->setObjectValue(nullptr);
}

// Messages carry no data, so one handler serves both events and tells them apart by state: a
// non-zero anchor means audio has begun, the stop flag means playback has ended. If both happened
// before it ran, the begin block still comes first.
void AEAudioFilePlayerModule::mainThreadHandler()
{
    if (beginBlock_ && anchorTime_.load() != 0) {
        // The block is moved out and the member cleared before the call, so it runs once and may
        // itself set a new begin block.
        Block begin = std::move(beginBlock_);
        beginBlock_ = {};
        begin();
        if (!(completionBlock_ && !loop_.load())) dropMainThreadEndpoint();
    }
    // The exchange consumes the event. When playAtTime() has already handled a finish, the message
    // that arrives later finds the flag down and does not stop the new playback.
    if (stopEventScheduled_.exchange(false)) {
        resetUnit();
        sequenceScheduled_.store(false);
        // Cleared before the completion block runs, so the block sees playing() as false.
        playing_.store(false);
        if (completionBlock_) completionBlock_();
        dropMainThreadEndpoint();
    }
}

void AEAudioFilePlayerModule::postToMainThread()
{
    if (!mainThreadEndpointValue_) return;
    if (auto* endpoint = static_cast<AEMainThreadEndpoint*>(AEManagedValueCurrentValue(mainThreadEndpointValue_.get())))
        AEMainThreadEndpointPost(endpoint, nullptr, 0);
}

bool AEAudioFilePlayerModule::isActive(AEModule* module)
{
    // Relaxed is enough because no other data is read on the strength of this answer.
    return static_cast<AEAudioFilePlayerModule*>(module)->playing_.load(std::memory_order_relaxed);
}

void AEAudioFilePlayerModule::finishOnRenderThread(AEAudioUnit* unit)
{
    AE_LOG_STATUS(unit->reset(), "AudioUnitReset");
    // Returns the playhead to the region's start, so the next playAtTime() without a seek plays
    // the region from its beginning.
    playhead_.store(std::round(regionStartTime_.load() * fileSampleRate_));
    sequenceScheduled_.store(false);
    // Raised before playing_ falls and before the message is posted, so a main thread that sees
    // playback stopped by this call, or receives the message, also finds the event.
    stopEventScheduled_.store(true);
    playing_.store(false);
    postToMainThread();
}

// Runs once per cycle on the audio thread. Each exit after the push leaves a full buffer on the
// stack, silent where nothing was rendered. A start carrying neither time flag passes every wait
// test and gets no skip and no offset, so it plays from the first frame.
void AEAudioFilePlayerModule::process(AEModule* module, const AERenderCycle* cycle)
{
    auto* self = static_cast<AEAudioFilePlayerModule*>(module);
    AEBufferStack* stack = cycle->stack;
    const std::uint32_t n = cycle->frames;
    const double r = cycle->sampleRate;
    const AudioTimeStamp& ts = *cycle->timestamp;

    // 1. The buffer.
    const AudioBufferList* buffer = AEBufferStackPushWithChannels(stack, 1, int(std::max(self->channels_, 1u)));
    if (!buffer) return;
    AEAudioUnit* unit = self->renderUnit();
    if (!self->playing_.load(std::memory_order_acquire) || !unit || r <= 0) {
        silence(buffer, 0, n);
        return;
    }

    // 2. Where this cycle ends, and when to start.
    const std::uint64_t bufferEnd = ts.mHostTime + AEHostTicksFromSeconds(double(n) / r);
    AudioTimeStamp start;
    std::uint64_t generation = 0;
    if (!self->startTime_.read(&start, &generation)) {
        silence(buffer, 0, n);  // the start time is being re-armed: try again next cycle
        return;
    }
    const bool hostValid = (start.mFlags & AudioTimeStamp::hostTimeValid) != 0;
    const bool sampleValid = (start.mFlags & AudioTimeStamp::sampleTimeValid) != 0;

    // 3. Not yet; also when the start falls on this cycle's very end (rounding), so that
    // the start is taken, and announced, by the cycle that plays its first frame.
    const bool endsBeforeStart =
        (hostValid && start.mHostTime > ts.mHostTime
         && roundUnsigned(AEHostTicksToSeconds(start.mHostTime - ts.mHostTime) * r) >= n)
        || (sampleValid && start.mSampleTime >= ts.mSampleTime + n);
    if ((hostValid && start.mHostTime > bufferEnd)
        || (sampleValid && start.mSampleTime > double(std::uint32_t(ts.mSampleTime + n))) || endsBeforeStart) {
        silence(buffer, 0, n);
        return;
    }

    // 4. Late: catch up by rendering and discarding what should already have played.
    std::uint64_t skip = 0;
    if (hostValid && ts.mHostTime > start.mHostTime) {
        // A start 100 ms ago at 48000 Hz gives 4800 frames, discarded with 512-frame cycles as
        // nine chunks of 512 and one of 192.
        skip = std::uint64_t(std::llround(AEHostTicksToSeconds(ts.mHostTime - start.mHostTime) * r));
    } else if (sampleValid && start.mSampleTime < ts.mSampleTime) {
        skip = std::uint64_t(ts.mSampleTime - start.mSampleTime);
    }
    if (skip > 0) {
        AudioTimeStamp skipStamp = ts;
        skipStamp.mFlags = start.mFlags | AudioTimeStamp::sampleTimeValid;
        // The stamp is moved back by the whole skip and advanced per chunk, so the discarded
        // renders lead up without a gap to this cycle's own time.
        skipStamp.mSampleTime = ts.mSampleTime - double(skip);
        View whole(buffer, 0, n);
        for (std::uint64_t done = 0; done < skip;) {
            const auto chunk = std::uint32_t(std::min<std::uint64_t>(n, skip - done));
            AEAudioBufferListSetFrames(whole.list(), chunk);
            if (!AE_LOG_STATUS(unit->render(&skipStamp, chunk, whole.list()), "AudioUnitRender")) {
                // Returning here leaves the start unconsumed, so the next cycle tries the catch-up
                // again.
                silence(buffer, 0, n);
                return;
            }
            done += chunk;
            skipStamp.mSampleTime += chunk;
        }
        // The skip is counted at the renderer's rate and the playhead in file frames: 4800 frames
        // at 48000 Hz advance a 44100 Hz file by 4410.
        self->playhead_.store(self->playhead_.load() + double(skip) * self->fileSampleRate_ / r);
    }

    // 5. Started.
    if (generation != 0) self->startTime_.consume(generation);

    // 6. A start inside this cycle.
    std::uint32_t offset = 0;
    if (hostValid && start.mHostTime > ts.mHostTime) {
        // At 48000 Hz, a start 2 ms into a 512-frame cycle gives offset 96: 96 silent frames, then
        // 416 rendered.
        offset = roundUnsigned(AEHostTicksToSeconds(start.mHostTime - ts.mHostTime) * r);
    } else if (sampleValid && start.mSampleTime > ts.mSampleTime) {
        offset = std::uint32_t(start.mSampleTime - ts.mSampleTime);
    }
    // Keeps the unsigned subtraction below from wrapping.
    offset = std::min(offset, n);
    const std::uint32_t m = n - offset;
    silence(buffer, 0, offset);
    AudioTimeStamp renderStamp = ts;
    if (offset > 0) {
        renderStamp.mSampleTime += offset;
        renderStamp.mHostTime += AEHostTicksFromSeconds(double(offset) / r);
    }

    // 7. Render.
    View out(buffer, offset, m);
    if (m > 0 && !AE_LOG_STATUS(unit->render(&renderStamp, m, out.list()), "AudioUnitRender")) {
        silence(buffer, 0, n);
        return;
    }

    // 8. Where in the region this render started and ended.
    const double regionStart = self->regionStartTime_.load(std::memory_order_relaxed);
    const double regionDuration = self->regionDuration_.load(std::memory_order_relaxed);
    // From here to the end of the fades, positions are in renderer frames relative to the region's
    // start, so they compare directly with m and M.
    const std::int64_t pos = roundSigned(self->playhead_.load() * r / self->fileSampleRate_) - roundSigned(r * regionStart);
    const std::int64_t after = pos + m;
    const std::uint32_t M = self->microfadeFrames_.load(std::memory_order_relaxed);
    // A microfade of 0 gives step 0, and the ramps below are guarded by M > 0 so that none divides
    // by it.
    const float step = M > 0 ? 1.0f / float(M) : 0.0f;

    bool finished = false;
    const std::uint32_t fadeIn = self->remainingMicrofadeInFrames_.load(std::memory_order_relaxed);
    const std::uint32_t fadeOut = self->remainingMicrofadeOutFrames_.load(std::memory_order_relaxed);
    // The fade-in is completed before a stop request is looked at, so the fade-out starts from
    // full gain and the level does not jump.
    if (fadeIn > 0) {
        // 9. Fade-in.
        const std::uint32_t k = std::min(fadeIn, m);
        // The gain resumes where the last cycle left it: with M = 100 and 40 frames still to fade,
        // it starts at 0.6.
        if (M > 0) ramp(out.list(), 0, k, 1.0f - float(fadeIn) / float(M), step);
        self->remainingMicrofadeInFrames_.store(fadeIn - k, std::memory_order_relaxed);
    } else if (fadeOut == noStopRequested) {
        // 10. Playing on: fade before the region's end unless looping.
        if (!self->loop_.load(std::memory_order_relaxed)) {
            const std::int64_t L = roundSigned(r * regionDuration);
            const std::int64_t fadeStart = L - std::int64_t(M);
            if (after >= fadeStart) {
                // `f` is the frame in this buffer where the fade begins and `c` the frames it may
                // cover. With L = 1000, M = 100, pos = 768 and m = 512, fadeStart is 900, f is 132
                // and c is 100.
                const std::int64_t f = fadeStart > pos ? std::min<std::int64_t>(fadeStart - pos, m) : 0;
                const std::int64_t c = std::min<std::int64_t>({after - fadeStart, std::int64_t(M), std::int64_t(m)});
                if (c > 0 && M > 0) {
                    // Frames of the fade already played. When a fade spans cycles, as with pos =
                    // 930 and fadeStart = 900, it is 30 and the gain continues at 0.7.
                    const std::int64_t into = std::min<std::int64_t>(pos - fadeStart + f, M);
                    ramp(out.list(), std::uint32_t(f), std::uint32_t(std::min<std::int64_t>(c, m - f)),
                         1.0f - float(into) / float(M), -step);
                }
                if (after >= L) {
                    // Keeps the frames before the region's end and silences the rest, which the
                    // unit may have filled from its next pass. For L = 1000 and pos = 768, 232
                    // frames are kept.
                    const auto keep = std::uint32_t(std::clamp<std::int64_t>(L - pos, 0, m));
                    silence(out.list(), keep, m - keep);
                    finished = true;
                }
            }
        }
    } else {
        // Stop requested: fade out, then finish.
        const std::uint32_t k = std::min(fadeOut, m);
        // With M = 100 and 64-frame cycles, the first starts at gain 1.0 and leaves 36 frames, so
        // the second starts at 0.36, reaches zero and finishes.
        if (k > 0 && M > 0) ramp(out.list(), 0, k, float(fadeOut) / float(M), -step);
        self->remainingMicrofadeOutFrames_.store(fadeOut - k, std::memory_order_relaxed);
        if (fadeOut - k == 0) {
            silence(out.list(), k, m - k);
            finished = true;
        }
    }

    if (finished) {
        // 11.
        self->finishOnRenderThread(unit);
        return;
    }
    // 12. Follow the playhead; tell the main thread once audio has begun.
    const double fileRate = self->fileSampleRate_;
    const double regionFrames = fileRate * regionDuration;
    const double advanced = double(after) * fileRate / r;
    // The wrap follows the unit's looping: 132400 frames into a 132300-frame region is stored as
    // region start + 100. The test for an empty region avoids fmod by zero, which would make the
    // playhead NaN.
    self->playhead_.store(regionStart * fileRate + (regionFrames > 0 ? std::fmod(advanced, regionFrames) : 0.0));
    // The old value is 0 just for the first cycle rendered after a start or a reschedule, so later
    // cycles do not post.
    const std::uint64_t previous = self->anchorTime_.exchange(bufferEnd);
    if (previous == 0) self->postToMainThread();
}

} // namespace vantle
