// The machine's process log: one record per process started with CreateProcessW, in start
// order, kept in machine.db so that every process of the root (and a dump) sees it.
#pragma once
#include <string>
#include <vector>

#include "winsub/types.h"

namespace winsub::machine {
struct ProcessRecord {
  long long sequence;          // 1, 2, ... in start order
  std::u16string application;  // as the caller gave it
  std::u16string commandLine;
  std::u16string directory;  // the working directory the child got
  std::string identity;      // user.name of the starting process
  int showWindow;            // wShowWindow when STARTF_USESHOWWINDOW was given, else -1
  long long exitCode;        // -1 until a wait or an exit-code query saw the end
  int waited;                // 1 once a wait saw the process end
  int handlesOpen;           // of the two handles CreateProcessW gave, those not yet closed
};
WINSUB_CXX_API std::vector<ProcessRecord> ProcessLog();
}  // namespace winsub::machine
