/*
 * Checks tick count, wall time and local offset against a clock the test sets itself, then briefly
 * against the real one. UseManualClock takes the tick count and the Unix time in milliseconds, and
 * AdvanceClock then moves the ticks. A test picks its clock before it reads any time.
 */
#include "winsub/clock.h"

#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "worker_client.h"

class ClockTest : public MachineTest {};

TEST_F(ClockTest, ManualClockIsSetAdvancedAndWraps) {
  ASSERT_TRUE(winsub::host::UseManualClock(1000, 1700000000000LL));  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(GetTickCount(), 1000u);
  EXPECT_EQ(GetTickCount(), 1000u);  // it stands still
  ASSERT_TRUE(winsub::host::AdvanceClock(250));
  EXPECT_EQ(GetTickCount(), 1250u);
  EXPECT_EQ(RunWorker("tick", root_, {}), "1250");  // every process of the machine sees one clock

  // The ticks start 11 short of the 32-bit wrap, so advancing by 20 gives 0x100000009.
  // GetTickCount keeps the low 32 bits, 9; GetTickCount64 keeps the carry.
  ASSERT_TRUE(winsub::host::UseManualClock(0xFFFFFFFFull - 10, 0));
  ASSERT_TRUE(winsub::host::AdvanceClock(20));
  EXPECT_EQ(GetTickCount(), 9u);  // 32 bits wrap as on Windows
  EXPECT_EQ(GetTickCount64(), 0x100000009ull);
  // Differences across the wrap still come out right in DWORD arithmetic.
  DWORD before = 0xFFFFFFFFu - 10;
  EXPECT_EQ(GetTickCount() - before, 20u);
}

TEST_F(ClockTest, ManualWallTimeAndLocalOffset) {
  ASSERT_TRUE(winsub::host::UseManualClock(0, 1700000000123LL));
  SYSTEMTIME t{};
  GetSystemTime(&t);
  EXPECT_EQ(t.wYear, 2023);
  EXPECT_EQ(t.wMonth, 11);
  EXPECT_EQ(t.wDay, 14);
  EXPECT_EQ(t.wDayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(t.wHour, 22);
  EXPECT_EQ(t.wMinute, 13);
  EXPECT_EQ(t.wSecond, 20);
  EXPECT_EQ(t.wMilliseconds, 123);
  // The offset is in minutes: 120 turns 22:13 UTC into 00:13 on the 15th, so day and hour both
  // change.
  ASSERT_TRUE(winsub::machine::SetSetting("clock.utc_offset", "120"));
  GetLocalTime(&t);
  EXPECT_EQ(t.wDay, 15);
  EXPECT_EQ(t.wHour, 0);
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wHour, 22);
  FILETIME again{};
  ASSERT_TRUE(SystemTimeToFileTime(&back, &again));
  EXPECT_EQ(again.dwLowDateTime, ft.dwLowDateTime);
  EXPECT_EQ(again.dwHighDateTime, ft.dwHighDateTime);
}

TEST_F(ClockTest, RealClockMoves) {
  ASSERT_TRUE(winsub::host::UseRealClock());
  DWORD start = GetTickCount();
  Sleep(20);
  // The bound sits below the 20 ms slept because ticks can be coarse. There is no upper bound,
  // since a busy machine may sleep longer.
  EXPECT_GE(GetTickCount() - start, 15u);
  SYSTEMTIME now{};
  GetSystemTime(&now);
  EXPECT_GE(now.wYear, 2024);
}
