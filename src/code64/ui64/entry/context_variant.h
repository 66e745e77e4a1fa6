// The interface DLL's variant of the common library's context operations, and its install
// flag: while installation work runs on a thread, every context that thread creates builds
// its per-user paths in the data folder.
#pragma once
#include "winsub/windows.h"

struct LibraryVariant;

// The flag is a depth counter of the calling thread: concurrent spooler threads converting
// or handling events never clear it under each other's feet. Set it through the scope.
class InstallWorkScope {
 public:
  InstallWorkScope();
  ~InstallWorkScope();
  InstallWorkScope(const InstallWorkScope&) = delete;
  InstallWorkScope& operator=(const InstallWorkScope&) = delete;
  // Ends the scope's share before its end (a worker's installation step ends early); once.
  void End();

 private:
  bool active_;
};

// 1 while installation work runs on this thread.
int InstallWorkActive();
// Raises (on) or lowers (off, never below 0) this thread's depth: the scope's steps, kept for
// the settings session that plays a process of this DLL.
void SetUserPathsInDataFolder(BOOL on);
const LibraryVariant* InterfaceLibraryVariant();
