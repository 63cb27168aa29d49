// A trap for what real-time code must not do: while a RealTimeTrap::Scope is open on a
// thread, every allocation and free (malloc, calloc, realloc, free, aligned_alloc,
// posix_memalign, memalign, operator new and delete) and every blocking lock
// (pthread_mutex_lock, pthread_rwlock_rdlock/wrlock, pthread_cond_wait/timedwait,
// sem_wait/timedwait) made on that thread is counted, and the first one's name kept.
// Try-locks and sem_post are allowed. Tests open a scope around the code under test (on
// the audio thread, inside its callback) and assert that nothing was caught.
//
// The trap works by defining those functions in the test executable, which links this
// library; they forward to the C library (__libc_malloc and friends, or dlsym(RTLD_NEXT)).
// In the AddressSanitizer build (and a ThreadSanitizer one) the sanitizer owns malloc and
// free, so there only operator new/delete and the pthread and semaphore calls are caught:
// plain malloc/calloc/realloc/free from C code go unseen (trapCatchesMalloc() says which
// build this is).
#pragma once

#include <atomic>
#include <cstdint>

namespace vantle::test {

class RealTimeTrap {
public:
    // While alive, the calling thread is trapped into `trap` (nesting allowed).
    class Scope {
    public:
        explicit Scope(RealTimeTrap& trap);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RealTimeTrap* m_previous;
    };

    // Counts as read from any thread (atomics).
    int allocations() const { return m_allocations.load(); }
    int locks() const { return m_locks.load(); }
    int violations() const { return allocations() + locks(); }
    // The name of the first call caught ("malloc", "pthread_mutex_lock", ...), or "".
    const char* firstViolation() const;
    void reset();

    // Whether plain malloc/free are caught in this build.
    static bool trapCatchesMalloc();

    // Internal: called by the interposed functions.
    static void recordAllocation(const char* name);
    static void recordLock(const char* name);

private:
    void record(std::atomic<int>& counter, const char* name);

    std::atomic<int> m_allocations{0};
    std::atomic<int> m_locks{0};
    std::atomic<const char*> m_first{nullptr};
};

} // namespace vantle::test
