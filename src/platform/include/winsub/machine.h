// The machine root: one directory standing for one Windows machine.
//   drives/c/...   the virtual C: drive (real files)
//   machine.db     SQLite: machine settings, the registry and the spooler's state
//   ipc/           lock files of named objects and INI writers
// A process attaches to a root with Attach() or through WINSUB_ROOT on first use.
#pragma once
#include <string>

#include "winsub/types.h"

namespace winsub::machine {
// Attach this process to the machine at dir, creating the standard tree when missing.
// Answers false when the directory cannot be made or the database cannot be opened.
WINSUB_CXX_API bool Attach(const std::string& dir);
// The attached root, attaching through WINSUB_ROOT on first use; empty when none.
WINSUB_CXX_API std::string Root();
// Drop this process's database connection and root (tests that switch machines).
WINSUB_CXX_API void Detach();

// Machine settings: code page, clock, OS version, locale, identity ... kept in machine.db
// so that every process of the root sees the same values.
WINSUB_CXX_API std::string GetSetting(const std::string& name, const std::string& fallback);
WINSUB_CXX_API long long GetSettingInt(const std::string& name, long long fallback);
WINSUB_CXX_API bool SetSetting(const std::string& name, const std::string& value);
// A value that this process alone reads for the setting, in place of the stored one (the host
// runs one command as another user while other processes of the root keep theirs); an empty
// value ends the override.
WINSUB_CXX_API void OverrideSettingInProcess(const std::string& name, const std::string& value);

// Translate a Windows path (C:\..., relative paths are taken from C:\) into a host path
// inside the root, matching each existing component without regard to case. Components
// that do not exist yet keep their spelling. Answers false for a path outside drive C:
// or when no root is attached.
WINSUB_CXX_API bool ToHostPath(const std::u16string& windowsPath, std::string& hostPath);
}  // namespace winsub::machine
