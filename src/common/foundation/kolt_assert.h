// KOLT_ASSERT(condition): an invariant the code relies on. Checked in sanitizer builds (and
// where KOLT_ASSERTS is defined), where a broken one reports its place on standard error and
// aborts; compiled out elsewhere, so the condition must have no effect the code needs.
#pragma once

#if !defined(KOLT_ASSERTS) && defined(__SANITIZE_ADDRESS__)
#define KOLT_ASSERTS 1
#endif
#if !defined(KOLT_ASSERTS) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOLT_ASSERTS 1
#endif
#endif

#if defined(KOLT_ASSERTS)
[[noreturn]] void KoltAssertFailed(const char* condition, const char* file, int line);
#define KOLT_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : KoltAssertFailed(#condition, __FILE__, __LINE__))
#else
#define KOLT_ASSERT(condition) static_cast<void>(0)
#endif
