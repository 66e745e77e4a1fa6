// Fault injection: switches that make platform calls fail on purpose, so that
// failure paths are tested without changing the code under test.
#pragma once
#include <string>
#include <vector>

#include "winsub/types.h"

namespace winsub::faults {
// Fail the n-th GlobalAlloc from now (1 = the next one); 0 switches it off.
WINSUB_API void FailAllocationAt(unsigned long long n);
// Number of GlobalAlloc calls that succeeded and have not been freed.
WINSUB_API long long LiveAllocations();
// Number of GlobalAlloc calls made since the counter was last reset.
WINSUB_API unsigned long long AllocationCalls();
WINSUB_API void ResetAllocationCounters();
}  // namespace winsub::faults

namespace winsub::faults {
// Make the n-th WriteFile from now (1 = the next one) write half its bytes and fail with
// ERROR_DISK_FULL; 0 switches it off.
WINSUB_CXX_API void FailWriteAt(unsigned long long n);
// Make the n-th critical-section initialisation from now fail; 0 switches it off.
WINSUB_CXX_API void FailCriticalSectionInitAt(unsigned long long n);
}  // namespace winsub::faults

namespace winsub::faults {
// The n argument of the switches below that fails every call from now on.
inline constexpr unsigned long long kEveryCall = ~0ULL;
// Make the n-th printer-data write (SetPrinterData*, DeletePrinterData*) from now fail with
// ERROR_DISK_FULL (112) without touching the value; kEveryCall fails them all, 0 switches it
// off.
WINSUB_CXX_API void FailPrinterDataWrites(unsigned long long n);
// The same for printer-data reads (GetPrinterData*).
WINSUB_CXX_API void FailPrinterDataReads(unsigned long long n);
// The same for profile writes (WritePrivateProfile*): FALSE with last error 112, file untouched.
WINSUB_CXX_API void FailProfileWrites(unsigned long long n);

// While error is not 0, every write of bytes by the file, copy and INI writers fails as the
// host's write does with that errno (EACCES or EROFS: a folder or file system the process may
// not write; ENOSPC or EDQUOT: a full disk), so that each host error's Windows code is seen
// without such a folder or disk; 0 switches it off.
WINSUB_CXX_API void FailWritesWithErrno(int error);

// Where KillBeforeWrite kills the process on the chosen write.
enum class KillPoint {
  kBeforeWrite,  // before the write starts
  // An INI write: after its temporary file is written, before the rename that replaces the
  // file (printer-data and registry writes have no such point and die before the write).
  kBeforeIniRename,
};
// Kill this process with SIGKILL at the n-th write from now, counting printer-data writes,
// registry values set or deleted and INI file replacements together; 0 switches it off.
WINSUB_CXX_API void KillBeforeWrite(unsigned long long n, KillPoint at = KillPoint::kBeforeWrite);
}  // namespace winsub::faults

namespace winsub::faults {
// Make the n-th EngCreateBitmap from now fail with ERROR_NOT_ENOUGH_MEMORY; kEveryCall fails
// them all, 0 switches it off.
WINSUB_CXX_API void FailBitmapCreationAt(unsigned long long n);
}  // namespace winsub::faults

namespace winsub::faults {
// While on, a switch armed at its n-th call (allocation, file write, printer-data write or
// read, profile write, bitmap creation) fails that call and every later one of its kind, as a
// disk that stays full would; off by default.
WINSUB_CXX_API void FailOnward(bool on);
}  // namespace winsub::faults

namespace winsub::faults {
// One replacement of an INI file by a profile write (a write that changes nothing is none).
struct ProfileWrite {
  std::u16string file;
  std::u16string section;
};
// While on, every profile write that replaces a file is kept, so that a test sees how often a
// pass writes each section; switching it on forgets the writes kept before.
WINSUB_CXX_API void RecordProfileWrites(bool on);
WINSUB_CXX_API std::vector<ProfileWrite> RecordedProfileWrites();
}  // namespace winsub::faults
