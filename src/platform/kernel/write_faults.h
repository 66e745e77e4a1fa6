// The checks behind the write and read fault switches of winsub/faults.h, called by the
// spooler, the registry and the profile functions at the point each switch names.
#pragma once
#include <string>

#include "winsub/types.h"

namespace winsub::internal {
// True when this printer-data write, read or profile write is the one (or one of all) a
// switch fails; each call counts one call of its kind.
bool FailThisPrinterDataWrite();
bool FailThisPrinterDataRead();
bool FailThisProfileWrite();
// True when this EngCreateBitmap is the one FailBitmapCreationAt chose.
bool FailThisBitmapCreation();
// The errno FailWritesWithErrno set for every byte write, or 0.
int InjectedWriteErrno();
// True when call is one that a switch armed at target fails: target itself, and every later
// call while FailOnward is on; target 0 fails none.
bool FailsAt(unsigned long long call, unsigned long long target);
// Counts one printer-data, registry or INI write (iniWrite) and kills the process when it is
// the one KillBeforeWrite chose for this point.
void BeforeStoreWrite(bool iniWrite);
// An INI writer's temporary file is complete; the rename comes next. Kills the process when
// the write counted last was chosen with KillPoint::kBeforeIniRename.
void BeforeIniRename();
// A profile write is about to replace file's section: kept while RecordProfileWrites is on.
void RecordProfileWrite(LPCWSTR file, const std::u16string& section);
}  // namespace winsub::internal
