// malloc & co of this executable: they forward to the C library's own and count while asked to.
//
// The counter must not allocate itself: the stacks are kept in fixed arrays, and backtrace() is warmed up
// once before counting starts because its first call loads the unwinder, which allocates.
#include "allocation_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
}

namespace {

constexpr int kStacksKept = 4;
constexpr int kFramesPerStack = 24;

struct KeptStack {
    void *frames[kFramesPerStack];
    int depth;
};

std::atomic<bool> counting{false};
std::atomic<uint64_t> counted{0};
KeptStack stacks[kStacksKept];
std::atomic<int> stacksKept{0};
thread_local bool insideCounter = false;

void Count() {
    if (!counting.load(std::memory_order_relaxed) || insideCounter) return;
    insideCounter = true;
    counted.fetch_add(1, std::memory_order_relaxed);
    const int slot = stacksKept.load(std::memory_order_relaxed);
    if (slot < kStacksKept) {
        stacks[slot].depth = backtrace(stacks[slot].frames, kFramesPerStack);
        stacksKept.store(slot + 1, std::memory_order_relaxed);
    }
    insideCounter = false;
}

}  // namespace

extern "C" void *malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *block, size_t size) {
    Count();
    return __libc_realloc(block, size);
}

namespace bench {

CountedAllocations::CountedAllocations() {
    void *warmUp[2];
    backtrace(warmUp, 2);
    counting.store(true);
}

CountedAllocations::~CountedAllocations() { counting.store(false); }

uint64_t AllocationsCounted() { return counted.load(); }

void PrintAllocationStacks() {
    const int kept = stacksKept.load();
    for (int index = 0; index < kept; ++index) {
        std::fprintf(stderr, "allocation %d during a tick, at:\n", index + 1);
        std::fflush(stderr);
        backtrace_symbols_fd(stacks[index].frames, stacks[index].depth, STDERR_FILENO);
    }
    stacksKept.store(0);
}

}  // namespace bench
