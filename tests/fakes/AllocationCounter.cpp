#include "fakes/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int activeCounters = 0;
thread_local std::size_t allocations = 0;

void* Allocate(std::size_t size) {
    if (activeCounters > 0)
        ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

// The default nothrow and array forms forward to these; the default deletes release with free().
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}

namespace km::fakes {

AllocationCounter::AllocationCounter() {
    if (activeCounters++ == 0)
        allocations = 0;
}

AllocationCounter::~AllocationCounter() {
    --activeCounters;
}

std::size_t AllocationCounter::Count() const {
    return allocations;
}

} // namespace km::fakes
