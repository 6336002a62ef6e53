# Sourced by the scripts that run sanitized programs (test.sh with SANITIZE=1,
# fuzz.sh): how the sanitizers report. Values set by the caller win.

# Every library of ours exports its version record under one name on purpose
# (each is looked up in its own library): level 1 reports only same-named
# globals of different sizes.
# Allocations larger than the sanitizer can make fail as they would without
# it (null, std::bad_alloc), as the out-of-memory tests expect.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_odr_violation=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# fontconfig and glib keep caches until exit; they are not our leaks.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
