// winsub-internal to window/: the table's records behind window_table.h's lookups, shared by
// the files that register classes and create, link and move windows.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "user/window/window_table.h"

namespace winsub::user {
inline constexpr WORD kFirstAtom = 0xC000;
inline constexpr uintptr_t kFirstHandle = 0x20000;
inline constexpr uintptr_t kHandleStep = 4;

struct Table {
  std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // z-order, top first
  std::vector<std::unique_ptr<WindowClass>> classes;
  uintptr_t nextHandle = kFirstHandle;
  WORD nextAtom = kFirstAtom;
};

// The process's one table.
Table& TheTable();
// The z-ordered list a window sits in: the top-level windows or its parent's children; null
// when the parent is gone.
std::vector<HWND>* SiblingsOf(Table& t, Window* w);
// Takes a window out of its siblings' list.
void Unlink(Table& t, Window* w);
}  // namespace winsub::user
