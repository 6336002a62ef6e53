#pragma once
// An allocation that fails on purpose, for tests of what code leaves behind
// when memory runs out: while a FailingAllocation lasts, the allocation
// through operator new that comes `succeeding` allocations later on the
// calling thread throws std::bad_alloc, as a large allocation that the
// system cannot grant does; those before and after it succeed. A test walks
// every allocation of an action by raising `succeeding` from 0 until the
// action no longer meets the failure (Failed() answers false).
//
// For this the test program replaces the global operator new: exactly one
// of its files defines TULMOR_REPLACE_OPERATOR_NEW before it includes this
// header. Under AddressSanitizer, whose own operator new the replacement
// would hide, nothing is replaced: there the tests skip (Available()).

#include "testsupport/sanitizers.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace testsupport
{

// Allocations left before the failing one; -1 while none is to fail.
inline thread_local long t_AllocationsBeforeFailure = -1;
inline thread_local bool t_AllocationFailed = false;

class FailingAllocation
{
public:
  explicit FailingAllocation(long succeeding)
  {
    t_AllocationFailed = false;
    t_AllocationsBeforeFailure = succeeding;
  }
  ~FailingAllocation() { t_AllocationsBeforeFailure = -1; }
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Whether the failing allocation came while the object lasted.
  static bool Failed() { return t_AllocationFailed; }
  // Whether this build can make allocations fail.
  static constexpr bool Available() { return !TULMOR_ADDRESS_SANITIZER; }
};

} // namespace testsupport

#if defined(TULMOR_REPLACE_OPERATOR_NEW) && !TULMOR_ADDRESS_SANITIZER
// Not inlined: the compiler would take free() on a pointer from operator new
// for a mismatch.
__attribute__((noinline)) void* operator new(std::size_t size)
{
  long& left = testsupport::t_AllocationsBeforeFailure;
  if (left == 0)
  {
    left = -1;
    testsupport::t_AllocationFailed = true;
    throw std::bad_alloc();
  }
  if (left > 0)
    --left;
  for (;;)
  {
    if (void* memory = std::malloc(size ? size : 1))
      return memory;
    const std::new_handler handler = std::get_new_handler();
    if (!handler)
      throw std::bad_alloc();
    handler();
  }
}

__attribute__((noinline)) void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  operator delete(memory);
}
#endif
