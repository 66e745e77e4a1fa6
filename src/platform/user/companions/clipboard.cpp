// The process clipboard: one set of formats, opened by one thread at a time. Text put in as
// CF_UNICODETEXT can be had as CF_TEXT (and the other way) through the ANSI code page, as
// Windows synthesises it.
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "winsub/codepage.h"
#include "winsub/errors.h"
#include "winsub/memory.h"
#include "winsub/user.h"

namespace {
const DWORD kErrorClipboardNotOpen = ERROR_CLIPBOARD_NOT_OPEN;

struct Clipboard {
  std::mutex lock;
  bool open = false;
  std::thread::id opener;
  HWND owner = nullptr;
  std::map<UINT, HANDLE> formats;      // handed in by SetClipboardData, owned by the clipboard
  std::map<UINT, HANDLE> synthesised;  // made on request from the other text format
};
// Never destroyed: the blocks it holds outlive every window, as a clipboard's data outlives the
// program that put it there, and stay reachable to the end of the process.
Clipboard& Board() {
  static Clipboard* board = new Clipboard;
  return *board;
}

bool OpenedHere(const Clipboard& board) { return board.open && board.opener == std::this_thread::get_id(); }

void FreeAll(std::map<UINT, HANDLE>& blocks) {
  for (auto& entry : blocks) GlobalFree(entry.second);
  blocks.clear();
}

// The text of one format as the other: a zero-terminated block the clipboard keeps.
HANDLE Synthesise(Clipboard& board, UINT format) {
  auto made = board.synthesised.find(format);
  if (made != board.synthesised.end()) return made->second;
  UINT source = format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
  auto found = board.formats.find(source);
  if (found == board.formats.end()) return nullptr;
  SIZE_T bytes = GlobalSize(found->second);
  HANDLE block = nullptr;
  if (format == CF_TEXT) {
    auto* wide = static_cast<const WCHAR*>(found->second);
    int chars = static_cast<int>(bytes / sizeof(WCHAR));
    int length = 0;
    while (length < chars && wide[length] != 0) ++length;
    int need = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    block = GlobalAlloc(GPTR, static_cast<SIZE_T>(need) + 1);
    if (block != nullptr)
      WideCharToMultiByte(CP_ACP, 0, wide, length, static_cast<LPSTR>(block), need, nullptr, nullptr);
  } else {
    auto* narrow = static_cast<const CHAR*>(found->second);
    int length = static_cast<int>(strnlen(narrow, bytes));
    int need = MultiByteToWideChar(CP_ACP, 0, narrow, length, nullptr, 0);
    block = GlobalAlloc(GPTR, (static_cast<SIZE_T>(need) + 1) * sizeof(WCHAR));
    if (block != nullptr) MultiByteToWideChar(CP_ACP, 0, narrow, length, static_cast<LPWSTR>(block), need);
  }
  if (block != nullptr) board.synthesised[format] = block;
  return block;
}

bool IsTextFormat(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }
}  // namespace

WINSUB_API BOOL OpenClipboard(HWND owner) {
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.lock);
  if (board.open && !OpenedHere(board)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  board.open = true;
  board.opener = std::this_thread::get_id();
  board.owner = owner;
  return TRUE;
}

WINSUB_API BOOL CloseClipboard() {
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.lock);
  if (!OpenedHere(board)) {
    SetLastError(kErrorClipboardNotOpen);
    return FALSE;
  }
  board.open = false;
  return TRUE;
}

WINSUB_API BOOL EmptyClipboard() {
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.lock);
  if (!OpenedHere(board)) {
    SetLastError(kErrorClipboardNotOpen);
    return FALSE;
  }
  FreeAll(board.formats);
  FreeAll(board.synthesised);
  return TRUE;
}

// The clipboard takes the block over; a format already present is replaced.
WINSUB_API HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.lock);
  if (!OpenedHere(board)) {
    SetLastError(kErrorClipboardNotOpen);
    return nullptr;
  }
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto old = board.formats.find(format);
  if (old != board.formats.end() && old->second != data) GlobalFree(old->second);
  board.formats[format] = data;
  if (IsTextFormat(format)) FreeAll(board.synthesised);
  return data;
}

WINSUB_API HANDLE GetClipboardData(UINT format) {
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.lock);
  if (!OpenedHere(board)) {
    SetLastError(kErrorClipboardNotOpen);
    return nullptr;
  }
  auto found = board.formats.find(format);
  if (found != board.formats.end()) return found->second;
  return IsTextFormat(format) ? Synthesise(board, format) : nullptr;
}

WINSUB_API BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& board = Board();
  std::lock_guard<std::mutex> guard(board.lock);
  if (board.formats.count(format) != 0) return TRUE;
  if (format == CF_TEXT) return board.formats.count(CF_UNICODETEXT) != 0;
  if (format == CF_UNICODETEXT) return board.formats.count(CF_TEXT) != 0;
  return FALSE;
}
