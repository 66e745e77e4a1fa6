// winsub-internal registry store in machine.db: keys and values by path, without access
// checks. The registry API and the spooler's private tree are built on it. Every function
// is one SQLite transaction, so that another process never sees half of a call and a
// killed process leaves the old state or the new one.
#pragma once
#include <string>
#include <vector>

#include "winsub/types.h"
#include "winsub/wtext.h"

namespace winsub::internal {
using winsub::FoldCase;

struct RegValueRow {
  std::u16string name;
  DWORD type = 0;
  std::string data;
};

// Paths are UTF-16, components separated by one backslash, beginning with a root
// ("HKLM", "HKU", "SPOOL"). Roots always exist.
bool RegStoreKeyExists(const std::u16string& path);
// Create the key and its missing ancestors; created tells whether the key itself was new.
bool RegStoreCreateKey(const std::u16string& path, bool* created);
// The key's name as it was first written (the last component).
std::u16string RegStoreKeyName(const std::u16string& path);
// Answers 0, 2 (no such value), 1018 (key deleted) or 1010 (store failure).
LONG RegStoreGetValue(const std::u16string& path, const std::u16string& name, RegValueRow* out);
// With createKey the key and its ancestors are made in the same transaction.
LONG RegStoreSetValue(const std::u16string& path, const std::u16string& name, DWORD type, const void* data,
                      size_t size, bool createKey = false);
LONG RegStoreDeleteValue(const std::u16string& path, const std::u16string& name);
// Subkey names and values sorted without regard to case.
bool RegStoreSubkeys(const std::u16string& path, std::vector<std::u16string>* names);
bool RegStoreValues(const std::u16string& path, std::vector<RegValueRow>* values);
// Remove the key, its subkeys and values.
bool RegStoreDeleteTree(const std::u16string& path);
}  // namespace winsub::internal
