#pragma once

// Counts what the calling thread allocates through operator new while the count is alive: a test
// binary linking AllocationCount.cpp has its global operator new replaced by a counting one. C code
// beneath (FluidSynth's malloc) is not seen.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    long Made() const { return m_made; }

private:
    long m_made = 0;
    long* m_outer = nullptr;
};
