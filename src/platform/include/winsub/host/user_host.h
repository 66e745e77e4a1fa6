// Host inspection of winsub's window manager, not part of Windows: the scripted user's queues
// and the logs of what it answered, the errors a test fixture turns into failures, live
// windows for leak checks, and the dialog-template format for builders and fuzzers. Used by
// kolthost, tests, tools, benchmarks and fuzzers; the driver DLLs never include it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "winsub/user.h"

namespace winsub::user {
// One step of the scripted user: the next idle wait of a modal loop (or of a busy peek loop)
// calls it with the innermost modal loop's window (null outside any).
using ScriptStep = std::function<void(HWND modalWindow)>;
WINSUB_CXX_API void QueueScriptStep(ScriptStep step);
WINSUB_CXX_API size_t PendingScriptSteps();
// Answers of the next message boxes and popup menus, in order (a menu choice of 0 chooses nothing).
WINSUB_CXX_API void QueueBoxAnswer(int answer);
WINSUB_CXX_API void QueueMenuChoice(UINT_PTR id);

struct BoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT style;
  int answer;
  bool scripted;  // false: nobody answered it, it took its default button
};
struct MenuRecord {
  HWND owner;
  std::vector<std::u16string> items;
  UINT_PTR choice;
  bool scripted;
};
WINSUB_CXX_API std::vector<BoxRecord> BoxLog();
WINSUB_CXX_API std::vector<MenuRecord> MenuLog();
WINSUB_CXX_API std::vector<UINT> BeepLog();
// What went wrong without failing a call: waits with nothing scripted, unscripted boxes and menus.
WINSUB_CXX_API std::vector<std::string> RecordedErrors();
// Empties the queues, the logs and the errors (a test's start).
WINSUB_CXX_API void ResetScript();

// Keys the scripted user holds down (GetKeyState answers from them).
WINSUB_CXX_API void SetKeyDown(int virtualKey, bool down);
// The integer resource id a cursor was loaded from (a stock IDC_ id, or a module's cursor id);
// 0 for no cursor or one loaded by name.
WINSUB_CXX_API UINT_PTR CursorResourceId(HCURSOR cursor);
// Live windows of the process (leak checks).
WINSUB_CXX_API long long LiveWindows();
// Dispatches every message the calling thread has now (posted, paint, due timers) without
// taking scripted steps or moving the clock; answers how many.
WINSUB_CXX_API int PumpMessages();
// The innermost modal loop's window, or null.
WINSUB_CXX_API HWND ModalWindow();
// The integer resource id of the template a dialog (a page, a dialog box) was made from; 0 for
// a template named by a string, a dialog made otherwise, or no dialog.
WINSUB_CXX_API UINT_PTR DialogTemplateId(HWND dialog);

// winsub's RT_DIALOG form. Little-endian; a text is a u16 length and that many UTF-16 units.
//   u32 magic 'WDLG' (0x474C4457), u16 version 1, u16 control count,
//   u32 style, u32 extended style, i16 x, y, cx, cy (dialog units), u16 font point size,
//   text caption, text font face, then per control:
//   u32 style, u32 extended style, i16 x, y, cx, cy, u32 id, text class,
//   u16 text kind (0: a text follows; 1: a u32 string id follows)
// The reader checks every count and length against the bytes it was given.
struct DialogControl {
  DWORD style = 0;
  DWORD exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::u16string className;
  std::u16string text;
  DWORD textId = 0;  // a string id in place of the text when hasTextId
  bool hasTextId = false;
};
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  WORD pointSize = 0;
  std::u16string caption;
  std::u16string fontFace;
  std::vector<DialogControl> controls;
};
WINSUB_CXX_API bool ReadDialogTemplate(const void* bytes, size_t size, DialogTemplate* out);
WINSUB_CXX_API std::string WriteDialogTemplate(const DialogTemplate& dialog);
}  // namespace winsub::user
