// Counts every malloc, calloc and realloc in the process (operator new included, which calls malloc)
// while counting is on, and keeps the call stacks of the first few so that a stray one can be found.
#pragma once

#include <cstdint>

namespace bench {

class CountedAllocations {
public:
    CountedAllocations();
    ~CountedAllocations();
    CountedAllocations(const CountedAllocations &) = delete;
    CountedAllocations &operator=(const CountedAllocations &) = delete;
};

uint64_t AllocationsCounted();
// Writes the call stacks kept so far to standard error, then forgets them.
void PrintAllocationStacks();

}  // namespace bench
