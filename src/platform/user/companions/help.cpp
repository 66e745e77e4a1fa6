// WinHelpW and the built-in HTML Help control ("hhctrl.ocx"): no help viewer runs on a headless
// machine, so each call is kept in a log that a test or kolthost reads back.
#include <mutex>

#include "user/companions/builtin_exports.h"
#include "winsub/errors.h"
#include "winsub/host/help_host.h"
#include "winsub/wtext.h"

namespace winsub::help {
namespace {
constexpr int kHelpIdWords = 4;  // {control id, help id, 0, 0}

std::mutex& HelpLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::vector<HelpRecord>& TheLog() {
  static std::vector<HelpRecord>* log = new std::vector<HelpRecord>;
  return *log;
}

void Append(HelpRecord record) {
  std::lock_guard<std::mutex> guard(HelpLock());
  TheLog().push_back(std::move(record));
}

std::u16string TextOrEmpty(const WCHAR* text) { return text ? std::u16string(text) : std::u16string(); }
}  // namespace

WINSUB_CXX_API std::vector<HelpRecord> HelpLog() {
  std::lock_guard<std::mutex> guard(HelpLock());
  return TheLog();
}

WINSUB_CXX_API void ResetHelpLog() {
  std::lock_guard<std::mutex> guard(HelpLock());
  TheLog().clear();
}

WINSUB_CXX_API bool PressHelpKey(HWND control) {
  HWND dialog = control ? GetParent(control) : nullptr;
  if (!IsWindow(control) || dialog == nullptr) return false;
  SetFocus(control);
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = GetDlgCtrlID(control);
  info.hItemHandle = control;
  GetCursorPos(&info.MousePos);
  // Windows sends WM_HELP to the focus window; its default procedure hands it to the parent.
  SendMessageW(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  return true;
}
}  // namespace winsub::help

namespace winsub::internal {
HWND WINAPI HhctrlHtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  help::HelpRecord record{};
  record.kind = help::HelpKind::kHtmlHelp;
  record.window = caller;
  record.file = help::TextOrEmpty(file);
  record.command = command;
  record.data = data;
  // HH_DISPLAY_TOPIC's data is the topic's path inside the file, or null for the default topic.
  if (command == HH_DISPLAY_TOPIC && data) {
    record.hasTopic = true;
    record.topic = reinterpret_cast<const WCHAR*>(data);
  }
  help::Append(std::move(record));
  return nullptr;  // no help window opens on a headless machine
}
}  // namespace winsub::internal

WINSUB_API BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  winsub::help::HelpRecord record{};
  record.kind = winsub::help::HelpKind::kWinHelp;
  record.window = window;
  record.file = winsub::help::TextOrEmpty(helpFile);
  record.command = command;
  record.data = data;
  if ((command == HELP_WM_HELP || command == HELP_CONTEXTMENU) && data) {
    record.hasIds = true;
    const auto* words = reinterpret_cast<const DWORD*>(data);
    record.ids.assign(words, words + winsub::help::kHelpIdWords);
  }
  winsub::help::Append(std::move(record));
  return TRUE;
}
