#pragma once
// Counts the global operator new calls made by the current thread while a counter is alive, so that a
// test can show that a path allocates nothing. Link fakes/AllocationCounter.cpp, which replaces the
// global operator new of the program.
#include <cstddef>

namespace km::fakes {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    std::size_t Count() const;
};

} // namespace km::fakes
