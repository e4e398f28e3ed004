/*
 * Keeps a running total of heap bytes and the highest value it has reached, in atomics that all
 * threads share. Both builds feed the total through added and removed: sanitizer hooks in one,
 * replacements forwarding to glibc in the other. A measurement moves base and peak to the current
 * total, and its result is the difference between them.
 */
#include "ov_AllocationMeter.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<int64_t> gHeld{0};
std::atomic<int64_t> gPeak{0};
std::atomic<int64_t> gBase{0};

void added(size_t bytes) {
    const int64_t now = gHeld.fetch_add(static_cast<int64_t>(bytes)) + static_cast<int64_t>(bytes);
    int64_t peak = gPeak.load();
    // A failed exchange reloads peak, so the loop ends once the stored peak is at least now. With
    // now at 150, a stored 120 is replaced, while a 200 set by another thread stays.
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

void removed(size_t bytes) {
    gHeld.fetch_sub(static_cast<int64_t>(bytes));
}

}  // namespace

namespace ov_AllocationMeter {

void start() {
    const int64_t now = gHeld.load();
    gBase = now;
    gPeak = now;
}

size_t peakSinceStart() {
    const int64_t grown = gPeak.load() - gBase.load();
    return grown > 0 ? static_cast<size_t>(grown) : 0;
}

}  // namespace ov_AllocationMeter

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_METER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OV_METER_ASAN 1
#endif

#ifdef OV_METER_ASAN

// The sanitizer owns malloc; it reports every allocation and release to
// hooks instead.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {

void onMalloc(const volatile void*, size_t size) {
    added(size);
}
void onFree(const volatile void* p) {
    removed(__sanitizer_get_allocated_size(p));
}

// Initialised for its side effect: the hooks go in during static initialization.
const int kHooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);

}  // namespace

#else

#include <malloc.h>

// glibc's own entry points, which the replacements below forward to.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

// Counts the usable size, not the requested one, because free receives only the pointer and must
// subtract the same amount.
void* counted(void* p) {
    if (p != nullptr) added(malloc_usable_size(p));
    return p;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
    return counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
    return counted(__libc_calloc(count, size));
}

void* realloc(void* p, size_t size) {
    // Read before the call, which may release p. Growing a block from 100 to 150 usable bytes then
    // removes 100 and adds 150.
    const size_t old = p != nullptr ? malloc_usable_size(p) : 0;
    void* q = __libc_realloc(p, size);
    if (q == nullptr && size != 0) return nullptr;  // p is untouched
    removed(old);
    return counted(q);
}

void free(void* p) {
    if (p == nullptr) return;
    removed(malloc_usable_size(p));
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
    return counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) {
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    // With 8-byte pointers, 24 passes the first test but fails the second, as 24 & 23 is 16, not
    // 0.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    void* p = counted(__libc_memalign(alignment, size));
    if (p == nullptr) return 12;  // ENOMEM
    *out = p;
    return 0;
}

}  // extern "C"

#endif
