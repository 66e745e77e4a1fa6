/*
 * Answers the Windows clock calls from the host's POSIX clocks, or from settings when clock.mode
 * is "manual". Wall time passes through NowUnixMs as Unix milliseconds, then becomes either
 * calendar fields or 100-nanosecond FILETIME ticks counted from 1601. The mode is looked up again
 * on each reading, so nothing is cached here. Tick counts come from a separate clock and a
 * separate setting, and Sleep waits in real time in both modes.
 */
#include "winsub/clock.h"

#include <time.h>

#include <cerrno>

#include "winsub/errors.h"
#include "winsub/machine.h"

namespace {
bool ManualClock() { return winsub::machine::GetSetting("clock.mode", "real") == "manual"; }

// Wall time in Unix milliseconds.
long long NowUnixMs() {
  if (ManualClock()) return winsub::machine::GetSettingInt("clock.time", 0);
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Distance from 1601-01-01 to 1970-01-01: 134774 days of 86400000 ms. Unix time 0 therefore
// becomes FILETIME 116444736000000000.
constexpr long long kUnixTo1601Ms = 11644473600000LL;

void UnixMsToSystemTime(long long unixMs, LPSYSTEMTIME out) {
  // Rounds down, not toward zero, so times before 1970 keep a non-negative msOfDay: -1 gives day
  // -1 and 86399999, which is 23:59:59.999.
  long long days = unixMs >= 0 ? unixMs / 86400000 : (unixMs - 86399999) / 86400000;
  long long msOfDay = unixMs - days * 86400000;
  // Civil date from a day count (the proleptic Gregorian calendar).
  long long z = days + 719468;
  // Years start on 1 March inside this calculation, which puts the leap day last. Day 0 gives era
  // 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1 January 1970.
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long day = doy - (153 * mp + 2) / 5 + 1;
  long long month = mp < 10 ? mp + 3 : mp - 9;
  long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  out->wYear = static_cast<WORD>(year);
  out->wMonth = static_cast<WORD>(month);
  out->wDay = static_cast<WORD>(day);
  // Adding 11 keeps the sum positive for negative remainders: 1601-01-01 is day -134774, remainder
  // -3, giving 1, a Monday.
  out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  out->wHour = static_cast<WORD>(msOfDay / 3600000);
  out->wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
  out->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  out->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

// Inverse of the date split above, with the same March-based year; 1970-01-01 gives 0.
long long DaysFromCivil(long long y, long long m, long long d) {
  y -= m <= 2 ? 1 : 0;
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

WINSUB_API ULONGLONG GetTickCount64(void) {
  if (ManualClock()) return static_cast<ULONGLONG>(winsub::machine::GetSettingInt("clock.tick", 0));
  struct timespec ts {};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

// Keeps the low 32 bits, so the value wraps after about 49.7 days; unsigned subtraction still
// measures shorter intervals across a wrap.
WINSUB_API DWORD GetTickCount(void) { return static_cast<DWORD>(GetTickCount64()); }

WINSUB_API void GetSystemTime(LPSYSTEMTIME time) {
  if (time != nullptr) UnixMsToSystemTime(NowUnixMs(), time);
}

WINSUB_API void GetLocalTime(LPSYSTEMTIME time) {
  // The offset is in minutes and is added before the split, so the date rolls over too.
  if (time != nullptr)
    UnixMsToSystemTime(NowUnixMs() + winsub::machine::GetSettingInt("clock.utc_offset", 0) * 60000, time);
}

WINSUB_API void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time == nullptr) return;
  unsigned long long ticks = static_cast<unsigned long long>(NowUnixMs() + kUnixTo1601Ms) * 10000ULL;
  time->dwLowDateTime = static_cast<DWORD>(ticks);
  time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

WINSUB_API BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (fileTime == nullptr || systemTime == nullptr || (fileTime->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  unsigned long long ticks =
      (static_cast<unsigned long long>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
  UnixMsToSystemTime(static_cast<long long>(ticks / 10000) - kUnixTo1601Ms, systemTime);
  return TRUE;
}

WINSUB_API BOOL SystemTimeToFileTime(const SYSTEMTIME* t, LPFILETIME fileTime) {
  // The 1601 limit keeps the sum below non-negative before its unsigned cast. wDayOfWeek is
  // ignored.
  if (t == nullptr || fileTime == nullptr || t->wYear < 1601 || t->wYear > 30827 || t->wMonth < 1 ||
      t->wMonth > 12 || t->wDay < 1 || t->wDay > 31 || t->wHour > 23 || t->wMinute > 59 || t->wSecond > 59 ||
      t->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long days = DaysFromCivil(t->wYear, t->wMonth, t->wDay);
  long long unixMs =
      days * 86400000 + t->wHour * 3600000LL + t->wMinute * 60000LL + t->wSecond * 1000LL + t->wMilliseconds;
  unsigned long long ticks = static_cast<unsigned long long>(unixMs + kUnixTo1601Ms) * 10000ULL;
  fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

WINSUB_API void Sleep(DWORD milliseconds) {
  struct timespec ts {
    static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L
  };
  // An interrupted nanosleep stores the remaining time in ts, so the retry waits only for the
  // rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}
