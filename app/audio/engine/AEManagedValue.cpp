#include "app/audio/engine/AEManagedValue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace vantle {

namespace {

// Commit points passed by the audio threads (only those at which they read the live values).
std::atomic<std::uint64_t> commitEpoch{0};
// Audio threads in a render cycle or read scope, one slot each: 0 while free, else one
// more than the swap count the thread saw when it came in. Several device threads run
// cycles at once, so a commit by one of them says nothing about what another still holds:
// a replaced value goes only once every thread that was inside at its swap has left.
constexpr int readerSlotCount = 64;
std::atomic<std::uint64_t> readerSlots[readerSlotCount];
// Swaps of any managed value so far.
std::atomic<std::uint64_t> swapCount{0};
// Readers that found every slot taken (never, with the engine's few device threads): while
// there are any, nothing is known about what they hold.
std::atomic<int> unslottedReaders{0};
// This thread's open cycles and scopes, and the slot its outermost one took.
thread_local int scopeDepth = 0;
thread_local int readerSlot = -1;
// Set for good once an audio thread read outside any cycle or scope: from then on "no
// cycle in flight" proves nothing, and replaced values wait for a commit.
std::atomic<bool> unscopedReadSeen{false};
bool unscopedReadReported = false;

// Atomic batches: idle, being written, or written and waiting for the next commit. Only
// the main thread moves idle/waiting → writing → waiting; only a commit moves waiting → idle.
enum BatchState : int { batchIdle = 0, batchWriting = 1, batchWaitingForCommit = 2 };
std::atomic<int> batchState{batchIdle};
// Audio-thread reads that saw the idle state and are reading the live value right now.
std::atomic<int> liveReaders{0};

// Main thread only.
int batchNesting = 0;
std::vector<AEManagedValue*> changedDuringBatch;
std::vector<std::function<void()>> batchCompletions;
QTimer* batchCompletionTimer = nullptr;

thread_local int bypassDepth = 0;

std::atomic<bool> mainThreadKnown{false};
pthread_t mainThread;

bool onMainThread()
{
    return mainThreadKnown.load(std::memory_order_acquire) && pthread_equal(pthread_self(), mainThread);
}

void noteMainThread()
{
    if (mainThreadKnown.load(std::memory_order_acquire)) return;
    if (auto* application = QCoreApplication::instance(); application && application->thread() != QThread::currentThread())
        return;
    mainThread = pthread_self();
    mainThreadKnown.store(true, std::memory_order_release);
}

} // namespace

AEAudioThreadReadScope::AEAudioThreadReadScope()
{
    if (scopeDepth++ > 0) return;
    const std::uint64_t entered = swapCount.load() + 1;
    for (int slot = 0; slot < readerSlotCount; ++slot) {
        std::uint64_t free = 0;
        if (readerSlots[slot].compare_exchange_strong(free, entered)) {
            readerSlot = slot;
            return;
        }
    }
    readerSlot = -1;
    unslottedReaders.fetch_add(1);
}

AEAudioThreadReadScope::~AEAudioThreadReadScope()
{
    if (--scopeDepth > 0) return;
    if (readerSlot >= 0) {
        readerSlots[readerSlot].store(0);
        readerSlot = -1;
    } else {
        unslottedReaders.fetch_sub(1);
    }
}

void* AEManagedValueCurrentValue(AEManagedValue* managedValue)
{
    return managedValue ? managedValue->currentValueForRender() : nullptr;
}

void AEManagedValueCommit()
{
    if (batchState.load() == batchWriting) return;
    int waiting = batchWaitingForCommit;
    batchState.compare_exchange_strong(waiting, batchIdle);
    commitEpoch.fetch_add(1);
}

AEManagedValue::AEManagedValue(QObject* parent)
    : QObject(parent)
{
    noteMainThread();
}

AEManagedValue::~AEManagedValue()
{
    changedDuringBatch.erase(std::remove(changedDuringBatch.begin(), changedDuringBatch.end(), this),
                             changedDuringBatch.end());
    std::vector<ReleaseItem> pending = std::move(m_pending);
    m_pending.clear();
    if (void* current = m_value.exchange(nullptr)) {
        ReleaseItem item;
        item.value = current;
        item.object = std::move(m_object);
        pending.push_back(std::move(item));
    }
    for (ReleaseItem& item : pending) release(item);
}

std::shared_ptr<void> AEManagedValue::objectValue() const
{
    return m_object;
}

void AEManagedValue::setObjectValue(std::shared_ptr<void> value, CompletionBlock completion)
{
    void* pointer = value.get();
    setValue(pointer, std::move(value), std::move(completion));
}

void* AEManagedValue::pointerValue() const
{
    return m_value.load();
}

void AEManagedValue::setPointerValue(void* value, CompletionBlock completion)
{
    setValue(value, nullptr, std::move(completion));
}

void AEManagedValue::setValue(void* value, std::shared_ptr<void> object, CompletionBlock completion)
{
    if (m_valueSet && value == m_value.load()) return;

    void* old = m_value.exchange(value);
    std::shared_ptr<void> oldObject = std::move(m_object);
    m_object = std::move(object);
    if (bypassDepth > 0 || (batchNesting == 0 && batchState.load() == batchIdle)) {
        m_lastValue.store(value);
    } else {
        registerChangedDuringBatch(this);
    }
    m_valueSet = true;
    m_isObjectValue = m_object != nullptr;

    if (!old && !completion) return;
    ReleaseItem item;
    item.value = old;
    item.object = std::move(oldObject);
    item.completion = std::move(completion);
    item.commitEpoch = commitEpoch.load();
    item.readGeneration = m_generation.fetch_add(1) + 1;
    // A value replaced inside a batch stays what the audio threads read until the batch's
    // commit: its swap is counted once the main thread has seen that commit.
    item.swap = bypassDepth > 0 || (batchNesting == 0 && batchState.load() == batchIdle) ? swapCount.fetch_add(1) + 1 : 0;
    const bool soon = bool(item.completion);
    m_pending.push_back(std::move(item));
    schedulePoll(soon);
}

void* AEManagedValue::currentValueForRender()
{
    if (bypassDepth > 0) return m_value.load();
    const bool audioValue = m_usedOnAudioThread.load(std::memory_order_relaxed);
    if (audioValue && scopeDepth == 0 && !unscopedReadSeen.load(std::memory_order_relaxed) && !onMainThread())
        unscopedReadSeen.store(true);
    const bool markRead = !audioValue && !onMainThread();
    const std::uint64_t generation = markRead ? m_generation.load() : 0;
    void* value = nullptr;
    bool live = false;
    if (batchState.load() == batchIdle) {
        liveReaders.fetch_add(1);
        if (batchState.load() == batchIdle) {
            value = m_value.load();
            live = true;
        }
        liveReaders.fetch_sub(1);
    }
    if (!live) value = m_lastValue.load();
    if (markRead && live) m_readGeneration.store(generation);
    return value;
}

bool AEManagedValue::releasable(ReleaseItem& item) const
{
    if (batchState.load() != batchIdle) return false;
    if (!m_usedOnAudioThread.load(std::memory_order_relaxed)) return m_readGeneration.load() >= item.readGeneration;
    if (item.swap == 0) item.swap = swapCount.fetch_add(1) + 1;
    if (!unscopedReadSeen.load() && unslottedReaders.load() == 0) {
        // Every thread inside now came in after the swap (it reads the new value), or it
        // may still hold the old one.
        for (const auto& slot : readerSlots) {
            const std::uint64_t entered = slot.load();
            if (entered != 0 && entered <= item.swap) return false;
        }
        return true;
    }
    // Reads outside any cycle can only be waited out by a commit after the swap.
    if (commitEpoch.load() > item.commitEpoch) return true;
    if (unscopedReadSeen.load()) {
        if (!unscopedReadReported) {
            unscopedReadReported = true;
            qWarning("AEManagedValue: an audio thread reads managed values outside a render cycle; replaced "
                     "values now wait for the next commit");
        }
        return false;
    }
    return false;
}

void AEManagedValue::pollReleaseList()
{
    std::vector<ReleaseItem> ready;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (releasable(*it)) {
            ready.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    if (m_pending.empty() && m_pollTimer) m_pollTimer->stop();
    // Completion and release blocks may set values again: run them after the list is settled.
    for (ReleaseItem& item : ready) release(item);
}

void AEManagedValue::release(ReleaseItem& item)
{
    if (item.completion) item.completion(item.value);
    if (item.object) {
        item.object.reset();
    } else if (item.value) {
        releaseOldValue(item.value);
    }
    if (m_releaseNotificationBlock) m_releaseNotificationBlock();
}

void AEManagedValue::releaseOldValue(void* value)
{
    if (m_releaseBlock) {
        m_releaseBlock(value);
    } else {
        std::free(value);
    }
}

void AEManagedValue::schedulePoll(bool soon)
{
    if (!m_pollTimer) {
        m_pollTimer = new QTimer(this);
        m_pollTimer->setTimerType(Qt::CoarseTimer);
        connect(m_pollTimer, &QTimer::timeout, this, &AEManagedValue::pollReleaseList);
    }
    const int interval = soon ? 10 : 100;
    if (!m_pollTimer->isActive() || m_pollTimer->interval() > interval) m_pollTimer->start(interval);
}

void AEManagedValue::syncLastValue()
{
    m_lastValue.store(m_value.load());
}

void AEManagedValue::registerChangedDuringBatch(AEManagedValue* value)
{
    if (std::find(changedDuringBatch.begin(), changedDuringBatch.end(), value) == changedDuringBatch.end())
        changedDuringBatch.push_back(value);
}

void AEManagedValue::performAtomicBatchUpdate(const std::function<void()>& block, std::function<void()> completion)
{
    if (batchNesting == 0) {
        for (;;) {
            int state = batchState.load();
            if (state == batchIdle) {
                // The audio threads read live values now; bring the stand-ins up to date
                // before they switch to them.
                for (AEManagedValue* value : changedDuringBatch) value->syncLastValue();
                changedDuringBatch.clear();
                batchState.store(batchWriting);
                break;
            }
            // A batch still waiting for its commit joins this one, unless the commit just came.
            if (batchState.compare_exchange_strong(state, batchWriting)) break;
        }
        // Let reads that began on live values finish before any value changes.
        while (liveReaders.load() != 0) std::this_thread::yield();
    }
    if (completion) batchCompletions.push_back(std::move(completion));
    ++batchNesting;
    block();
    --batchNesting;
    if (batchNesting == 0) batchState.store(batchWaitingForCommit);

    if (!batchCompletions.empty() && !batchCompletionTimer) {
        batchCompletionTimer = new QTimer;
        batchCompletionTimer->setInterval(10);
        QObject::connect(batchCompletionTimer, &QTimer::timeout, [] {
            if (batchState.load() != batchIdle) return;
            batchCompletionTimer->deleteLater();
            batchCompletionTimer = nullptr;
            std::vector<std::function<void()>> completions = std::move(batchCompletions);
            batchCompletions.clear();
            for (auto& done : completions) done();
        });
        batchCompletionTimer->start();
    }
}

void AEManagedValue::performBlockBypassingAtomicBatchUpdate(const std::function<void()>& block)
{
    ++bypassDepth;
    block();
    --bypassDepth;
}

} // namespace vantle
