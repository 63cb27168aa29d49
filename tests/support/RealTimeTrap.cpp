// The interposed allocation and lock functions of RealTimeTrap (see the header). They are
// defined in the test executable, so every library's calls reach them first; each one
// records when its thread is trapped and then forwards to the C library. Recording itself
// neither allocates nor locks, and a thread-local guard keeps a forwarded call that comes
// back in (dlsym, say) from being counted twice.
#include "tests/support/RealTimeTrap.h"

#include "platform/core/Sanitizers.h"

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <semaphore.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace vantle::test {

namespace {
// The trap that calls on this thread are charged to; null leaves them uncounted. The constant
// initialisers matter: malloc reads these variables on every call, so reading them must not run
// any set-up code.
thread_local RealTimeTrap* activeTrap = nullptr;
// Above zero while this thread is recording; a call made from inside the recording is then
// forwarded without being counted.
thread_local int recording = 0;
} // namespace

RealTimeTrap::Scope::Scope(RealTimeTrap& trap)
    : m_previous(activeTrap)
{
    // Scopes nest: with one for trap A open and one for trap B inside it, calls count for B alone
    // until the inner scope ends, then for A again. Other threads are not affected.
    activeTrap = &trap;
}

RealTimeTrap::Scope::~Scope()
{
    // Puts back this thread's former trap, so scopes must end on the thread that opened them,
    // innermost first.
    activeTrap = m_previous;
}

const char* RealTimeTrap::firstViolation() const
{
    const char* first = m_first.load();
    // The names recorded are string literals, so the pointer stays valid after a reset; with
    // nothing recorded the result is an empty string, never null.
    return first ? first : "";
}

void RealTimeTrap::reset()
{
    // The three stores are not one step: call this while no thread is trapped, or a violation may
    // be kept in part.
    m_allocations.store(0);
    m_locks.store(0);
    m_first.store(nullptr);
}

// Tells a test whether plain malloc and its relatives are counted. Under a sanitizer their
// replacements below are compiled out, while the new and delete operators and the lock functions
// still record.
bool RealTimeTrap::trapCatchesMalloc()
{
#if defined(VANTLE_ADDRESS_SANITIZER) || defined(VANTLE_THREAD_SANITIZER)
    return false;
#else
    return true;
#endif
}

void RealTimeTrap::record(std::atomic<int>& counter, const char* name)
{
    counter.fetch_add(1);
    const char* expected = nullptr;
    // Succeeds only while m_first is null, so the earliest name stays: a malloc followed by a free
    // leaves a count of 2 and "malloc" as the first violation.
    m_first.compare_exchange_strong(expected, name);
}

void RealTimeTrap::recordAllocation(const char* name)
{
    RealTimeTrap* trap = activeTrap;
    // Most of a program's calls end here, untrapped, so this path has to stay cheap and free of
    // allocation and locks.
    if (!trap || recording) return;
    ++recording;
    trap->record(trap->m_allocations, name);
    --recording;
}

void RealTimeTrap::recordLock(const char* name)
{
    RealTimeTrap* trap = activeTrap;
    // The guard is shared with recordAllocation, so a lock taken during either kind of recording
    // is not counted.
    if (!trap || recording) return;
    ++recording;
    trap->record(trap->m_locks, name);
    --recording;
}

} // namespace vantle::test

using vantle::test::RealTimeTrap;

namespace {

// The next definition of a symbol, resolved once. Function-local atomics are constant
// initialised: no guard variable, so no lock of its own.
template <class Fn>
Fn nextSymbol(std::atomic<Fn>& slot, const char* name, const char* version = nullptr)
{
    // Two threads may both find the slot empty; each then looks up the same symbol and stores the
    // same pointer, so the race does no harm.
    Fn fn = slot.load(std::memory_order_acquire);
    if (!fn) {
        // RTLD_NEXT passes over the definition in this executable; a plain look-up would find the
        // wrapper itself and call it without end.
        fn = reinterpret_cast<Fn>(version ? dlvsym(RTLD_NEXT, name, version) : dlsym(RTLD_NEXT, name));
        slot.store(fn, std::memory_order_release);
    }
    return fn;
}

} // namespace

#if !defined(VANTLE_ADDRESS_SANITIZER) && !defined(VANTLE_THREAD_SANITIZER)

extern "C" {
// The C library's own entry points to its allocator. Linking to them directly spares malloc a
// dlsym call, which may itself allocate and come straight back here.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size)
{
    RealTimeTrap::recordAllocation("malloc");
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    RealTimeTrap::recordAllocation("calloc");
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    RealTimeTrap::recordAllocation("realloc");
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    // Freeing null does nothing, so it is no violation; freeing real memory counts as allocator
    // work like malloc does.
    if (pointer) RealTimeTrap::recordAllocation("free");
    __libc_free(pointer);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    RealTimeTrap::recordAllocation("aligned_alloc");
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    RealTimeTrap::recordAllocation("memalign");
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    RealTimeTrap::recordAllocation("posix_memalign");
    // The alignment must be a power of two no smaller than a pointer. With 8-byte pointers, 4 is
    // too small, 24 fails because 24 & 23 is 16, and 64 passes because 64 & 63 is 0. Errors are
    // returned, as POSIX asks, with *result left as it was. The call has been counted by then,
    // even when refused.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* memory = __libc_memalign(alignment, size);
    if (!memory) return ENOMEM;
    *result = memory;
    return 0;
}
} // extern "C"

namespace {
// Calls the C library directly, since going through malloc above would count one new twice. A size
// of 0 becomes 1 because operator new must not return null on success, and malloc(0) may.
void* rawAllocate(std::size_t size) { return __libc_malloc(size ? size : 1); }
void* rawAllocateAligned(std::size_t size, std::size_t alignment) { return __libc_memalign(alignment, size ? size : 1); }
void rawFree(void* pointer) { __libc_free(pointer); }
} // namespace

#else

// The sanitizer's allocator stays in charge of the memory itself.
namespace {
void* rawAllocate(std::size_t size) { return std::malloc(size ? size : 1); }
void* rawAllocateAligned(std::size_t size, std::size_t alignment)
{
    // Rounds the size up to a multiple of the alignment, which aligned_alloc may insist on: 100
    // bytes at 64 become (100 + 63) / 64 * 64 = 128.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void rawFree(void* pointer) { std::free(pointer); }
} // namespace

#endif

namespace {

void* operatorNew(std::size_t size, const char* name)
{
    // Recorded before allocating, so a request that then fails is counted too. The name tells new
    // from new[] in firstViolation().
    RealTimeTrap::recordAllocation(name);
    void* memory = rawAllocate(size);
    if (!memory) throw std::bad_alloc();
    return memory;
}

void* operatorNewAligned(std::size_t size, std::align_val_t alignment, const char* name)
{
    RealTimeTrap::recordAllocation(name);
    void* memory = rawAllocateAligned(size, std::size_t(alignment));
    if (!memory) throw std::bad_alloc();
    return memory;
}

void operatorDelete(void* pointer, const char* name)
{
    // Deleting null is allowed and does nothing, so it returns before recording.
    if (!pointer) return;
    RealTimeTrap::recordAllocation(name);
    rawFree(pointer);
}

} // namespace

// The replaced operators share the raw functions above, so memory from any of these new forms can
// go back through any of these delete forms. Keep the two sides together: a new that took its
// memory elsewhere would hand rawFree a foreign pointer.
void* operator new(std::size_t size) { return operatorNew(size, "operator new"); }
void* operator new[](std::size_t size) { return operatorNew(size, "operator new[]"); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    RealTimeTrap::recordAllocation("operator new");
    // The nothrow form reports failure by returning null, so it cannot go through operatorNew,
    // which throws.
    return rawAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    RealTimeTrap::recordAllocation("operator new[]");
    return rawAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return operatorNewAligned(size, alignment, "operator new"); }
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operatorNewAligned(size, alignment, "operator new[]");
}
void operator delete(void* pointer) noexcept { operatorDelete(pointer, "operator delete"); }
void operator delete[](void* pointer) noexcept { operatorDelete(pointer, "operator delete[]"); }
void operator delete(void* pointer, std::size_t) noexcept { operatorDelete(pointer, "operator delete"); }
void operator delete[](void* pointer, std::size_t) noexcept { operatorDelete(pointer, "operator delete[]"); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { operatorDelete(pointer, "operator delete"); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { operatorDelete(pointer, "operator delete[]"); }
// The alignment can be ignored here: memory from the aligned allocators is given back with the
// ordinary free. The same holds for the size in the sized forms.
void operator delete(void* pointer, std::align_val_t) noexcept { operatorDelete(pointer, "operator delete"); }
void operator delete[](void* pointer, std::align_val_t) noexcept { operatorDelete(pointer, "operator delete[]"); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { operatorDelete(pointer, "operator delete"); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    operatorDelete(pointer, "operator delete[]");
}

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    static std::atomic<int (*)(pthread_mutex_t*)> next{nullptr};
    // Counted on every call, even when the mutex is free and nobody has to wait: a real-time
    // thread may not rely on that. pthread_mutex_trylock has no wrapper here, so trying a lock
    // goes uncounted.
    RealTimeTrap::recordLock("pthread_mutex_lock");
    return nextSymbol(next, "pthread_mutex_lock")(mutex);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
{
    static std::atomic<int (*)(pthread_rwlock_t*)> next{nullptr};
    // Shared locks count as well, since a reader can be held up by a writer.
    RealTimeTrap::recordLock("pthread_rwlock_rdlock");
    return nextSymbol(next, "pthread_rwlock_rdlock")(lock);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
{
    static std::atomic<int (*)(pthread_rwlock_t*)> next{nullptr};
    RealTimeTrap::recordLock("pthread_rwlock_wrlock");
    return nextSymbol(next, "pthread_rwlock_wrlock")(lock);
}

// The condition variables of the current ABI (plain dlsym would find the 2.2.5 ones). Under
// ThreadSanitizer the next definition is the sanitizer's, which carries no version: a
// versioned look-up would pass it by, and the sanitizer would never see a wait give up its
// mutex, taking the waiter and the thread that then locks it for holders at the same time.
#if defined(VANTLE_THREAD_SANITIZER)
constexpr const char* conditionVersion = nullptr;
#else
constexpr const char* conditionVersion = "GLIBC_2.3.2";
#endif

int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    static std::atomic<int (*)(pthread_cond_t*, pthread_mutex_t*)> next{nullptr};
    RealTimeTrap::recordLock("pthread_cond_wait");
    // The version must be given on each condition variable look-up: a waiter and its signaller
    // have to agree on the layout of the pthread_cond_t they share.
    return nextSymbol(next, "pthread_cond_wait", conditionVersion)(condition, mutex);
}

int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* deadline)
{
    static std::atomic<int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*)> next{nullptr};
    RealTimeTrap::recordLock("pthread_cond_timedwait");
    // The deadline and the result pass through unchanged, so a caller still sees ETIMEDOUT.
    return nextSymbol(next, "pthread_cond_timedwait", conditionVersion)(condition, mutex, deadline);
}

int sem_wait(sem_t* semaphore)
{
    static std::atomic<int (*)(sem_t*)> next{nullptr};
    // Counts as a lock even when the semaphore is above zero and the call returns at once.
    RealTimeTrap::recordLock("sem_wait");
    return nextSymbol(next, "sem_wait")(semaphore);
}

int sem_timedwait(sem_t* semaphore, const struct timespec* deadline)
{
    static std::atomic<int (*)(sem_t*, const struct timespec*)> next{nullptr};
    // A deadline limits the wait but does not remove it, so the timed form is a violation too.
    RealTimeTrap::recordLock("sem_timedwait");
    return nextSymbol(next, "sem_timedwait")(semaphore, deadline);
}

} // extern "C"
