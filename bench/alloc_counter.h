// Counts the heap allocations of the benchmark binary, so that a benchmark
// can report how many its timed loop made. The binary replaces the global
// operator new for this; nothing else changes about allocation.

#ifndef TAPELOOM_BENCH_ALLOC_COUNTER_H_
#define TAPELOOM_BENCH_ALLOC_COUNTER_H_

#include <cstddef>

namespace tapeloom::bench {

/// Number of calls to any form of operator new since the program started.
size_t allocation_count();

}  // namespace tapeloom::bench

#endif  // TAPELOOM_BENCH_ALLOC_COUNTER_H_
