// The scripted user's clipboard: text copied in another program, and the paste gesture.
#include <cstring>

#include "winsub/memory.h"
#include "winsub/ui_script.h"
#include "winsub/user.h"

namespace winsub::host::ui {

// Empty text just clears the clipboard and counts as success.
bool PutClipboardText(const std::u16string& text) {
  if (!OpenClipboard(nullptr)) return false;
  bool put = EmptyClipboard() != FALSE;
  if (put && !text.empty()) {
    SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    // GPTR gives fixed memory, so the handle is also the pointer copied to.
    HGLOBAL block = GlobalAlloc(GPTR, bytes);
    put = block != nullptr;
    if (put) {
      std::memcpy(block, text.c_str(), bytes);
      put = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
      // Once SetClipboardData succeeds the system owns the block, so it is freed here only on
      // failure.
      if (!put) GlobalFree(block);
    }
  }
  CloseClipboard();
  return put;
}

bool Paste(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  SendMessageW(hwnd, WM_PASTE, 0, 0);
  // Says only that the window existed, not that it took the text.
  return true;
}

}  // namespace winsub::host::ui
