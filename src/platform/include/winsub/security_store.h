// The files' security records of the attached machine, as the host lists them (machine
// dumps, tests): what SetFileSecurityW stored and what new files inherited.
#pragma once
#include <string>
#include <vector>

#include "winsub/types.h"

namespace winsub::machine {
struct FileSecurityAce {
  BYTE type = 0;
  BYTE flags = 0;
  DWORD mask = 0;
  std::string sid;  // "S-1-1-0"
};
struct FileSecurityRecord {
  std::u16string path;  // "C:\..." in the spelling the drive has
  std::string owner;    // empty when no owner was stored
  bool daclPresent = false;
  bool nullDacl = false;  // a DACL stored as null: every right to everyone
  std::vector<FileSecurityAce> aces;
};
// Every record, by path.
WINSUB_CXX_API std::vector<FileSecurityRecord> FileSecurityRecords();
}  // namespace winsub::machine
