// A holder through which the main thread hands a value to the audio threads. The main
// thread swaps it; an audio thread reads it without waiting (AEManagedValueCurrentValue);
// a replaced value is released on the main thread only when no audio thread can still be
// using it: once every audio thread that was inside a render cycle at the swap has left
// it. Several device threads render at once, each at its own pace; a thread that comes in
// after the swap reads the new value, and when nothing renders (an output is stopped) the
// old value goes at once instead of piling up.
// Audio-thread reads belong inside a render cycle (AERendererRender opens one) or inside
// an AEAudioThreadReadScope of the caller's own (an input or headphone callback that reads
// a managed value itself). Once any audio thread reads outside both, nothing is known of
// what it holds: for the rest of the run (with one warning) releases wait for a commit
// point (AEManagedValueCommit, at the top of every IO cycle) after the swap.
// Every method of the class runs on the main thread (the thread that owns the object); the
// free functions marked "audio thread" are real-time safe: no lock, no allocation, no wait.
#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vantle {

class AEManagedValue;

// Audio thread: the value as the render cycle should see it (nullptr for a missing holder).
void* AEManagedValueCurrentValue(AEManagedValue* managedValue);

// Audio thread: the commit point, called at the top of each IO cycle before rendering.
// Makes a finished atomic batch visible and lets the main thread release what was
// replaced before it.
void AEManagedValueCommit();

// Audio thread: marks a stretch of audio-thread reads outside a render cycle (RAII).
class AEAudioThreadReadScope {
public:
    AEAudioThreadReadScope();
    ~AEAudioThreadReadScope();
    AEAudioThreadReadScope(const AEAudioThreadReadScope&) = delete;
    AEAudioThreadReadScope& operator=(const AEAudioThreadReadScope&) = delete;
};

class AEManagedValue : public QObject {
    Q_OBJECT
public:
    using ReleaseBlock = std::function<void(void* value)>;
    using CompletionBlock = std::function<void(void* oldValue)>;

    explicit AEManagedValue(QObject* parent = nullptr);
    // Releases the current value and every pending one; no audio code may read the holder any more.
    ~AEManagedValue() override;

    // An object value is owned through its shared_ptr; the audio thread sees the raw
    // pointer. Setting the object already held does nothing (no completion call).
    std::shared_ptr<void> objectValue() const;
    template <class T> std::shared_ptr<T> object() const { return std::static_pointer_cast<T>(objectValue()); }
    void setObjectValue(std::shared_ptr<void> value, CompletionBlock completion = {});

    // A pointer value is released with the release block, or std::free() without one.
    void* pointerValue() const;
    void setPointerValue(void* value, CompletionBlock completion = {});

    // True (the default): the value is read on an audio thread, so its old values wait for
    // a commit point. False: a read on any thread other than the main thread clears them.
    bool usedOnAudioThread() const { return m_usedOnAudioThread.load(std::memory_order_relaxed); }
    void setUsedOnAudioThread(bool used) { m_usedOnAudioThread.store(used, std::memory_order_relaxed); }

    ReleaseBlock releaseBlock() const { return m_releaseBlock; }
    void setReleaseBlock(ReleaseBlock block) { m_releaseBlock = std::move(block); }
    // Called after every release, with the released value's pointer.
    std::function<void()> releaseNotificationBlock() const { return m_releaseNotificationBlock; }
    void setReleaseNotificationBlock(std::function<void()> block) { m_releaseNotificationBlock = std::move(block); }

    // Every value set inside `block` becomes visible to the audio threads at one and the same
    // commit point; `completion` runs on the main thread after that point.
    static void performAtomicBatchUpdate(const std::function<void()>& block, std::function<void()> completion = {});
    // Values set inside `block` on the calling thread take effect at once, even inside a batch.
    static void performBlockBypassingAtomicBatchUpdate(const std::function<void()>& block);

    // Releases whatever is no longer reachable from the audio threads (the poll timer calls it).
    void pollReleaseList();
    // Old values waiting for release.
    int pendingReleaseCount() const { return int(m_pending.size()); }

    // Audio-thread read, also behind AEManagedValueCurrentValue.
    void* currentValueForRender();

private:
    // Frees one replaced pointer value: the release block, else std::free.
    void releaseOldValue(void* value);

    struct ReleaseItem {
        void* value = nullptr;
        std::shared_ptr<void> object;
        CompletionBlock completion;
        std::uint64_t commitEpoch = 0;   // commits seen when it was replaced
        std::uint64_t readGeneration = 0; // this holder's swap count when it was replaced
        std::uint64_t swap = 0;           // the swap count it was replaced at; 0 while a batch holds it
    };

    void setValue(void* value, std::shared_ptr<void> object, CompletionBlock completion);
    bool releasable(ReleaseItem& item) const;
    void release(ReleaseItem& item);
    void schedulePoll(bool soon);
    void syncLastValue();
    static void registerChangedDuringBatch(AEManagedValue* value);

    std::atomic<void*> m_value{nullptr};
    std::atomic<void*> m_lastValue{nullptr};
    std::shared_ptr<void> m_object;
    bool m_valueSet = false;
    bool m_isObjectValue = false;
    std::atomic<bool> m_usedOnAudioThread{true};
    // Swap count, and the swap count the last non-main-thread read had seen.
    std::atomic<std::uint64_t> m_generation{0};
    std::atomic<std::uint64_t> m_readGeneration{0};
    std::vector<ReleaseItem> m_pending;
    ReleaseBlock m_releaseBlock;
    std::function<void()> m_releaseNotificationBlock;
    QTimer* m_pollTimer = nullptr;
};

} // namespace vantle
