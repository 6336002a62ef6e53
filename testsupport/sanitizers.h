#pragma once
// Whether this build runs under AddressSanitizer (TULMOR_SANITIZE, the fuzz
// build), for the few tests that cannot: the sanitizer's operator new reports
// a failed allocation and ends the program instead of calling the new handler
// and throwing std::bad_alloc, and it needs more address space than a test
// that limits it leaves.

#if defined(__SANITIZE_ADDRESS__)
#define TULMOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TULMOR_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TULMOR_ADDRESS_SANITIZER
#define TULMOR_ADDRESS_SANITIZER 0
#endif

// Skips the running test under AddressSanitizer, saying why.
#define TULMOR_SKIP_UNDER_ADDRESS_SANITIZER(why)                                                                       \
  do                                                                                                                   \
  {                                                                                                                    \
    if (TULMOR_ADDRESS_SANITIZER)                                                                                      \
      GTEST_SKIP() << "not under AddressSanitizer: " << why;                                                           \
  } while (false)
