#include "ui64/texts/html_help.h"

#include <mutex>

#include "winsub/help.h"

namespace {
// The control's in-process server as the machine registered it, read in the ANSI code page.
constexpr char kServerKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr DWORD kServerPathBytes = 260;
constexpr WCHAR kControlName[] = u"hhctrl.ocx";

struct HtmlHelpControl {
  HMODULE module;
  HTMLHELPW_PROC entry;
  int failed;  // a load or the entry failed: no later call tries again
};
std::mutex gHtmlHelpLock;
HtmlHelpControl gHtmlHelp;

HMODULE LoadRegisteredServer() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return nullptr;
  char path[kServerPathBytes] = {};
  DWORD bytes = kServerPathBytes - 1;
  DWORD type = 0;
  LONG read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &bytes);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || path[0] == 0) return nullptr;
  return LoadLibraryA(path);
}

// The entry, loading the control on first use; null once anything failed. The control is
// loaded and freed outside our lock: the DLL's detach takes our lock under the loader's, so
// holding ours while the loader works would take the two in the other order.
HTMLHELPW_PROC HtmlHelpEntry() {
  {
    std::lock_guard<std::mutex> hold(gHtmlHelpLock);
    if (gHtmlHelp.entry || gHtmlHelp.failed) return gHtmlHelp.entry;
  }
  HMODULE module = LoadRegisteredServer();
  if (!module) module = LoadLibraryW(kControlName);
  HTMLHELPW_PROC entry =
      module ? winsub::ProcAs<HTMLHELPW_PROC>(GetProcAddress(module, WINSUB_ORDINAL_NAME(HTMLHELP_ORDINAL_W)))
             : nullptr;
  HMODULE spare = nullptr;
  HTMLHELPW_PROC kept = nullptr;
  {
    std::lock_guard<std::mutex> hold(gHtmlHelpLock);
    if (gHtmlHelp.entry || gHtmlHelp.failed) {
      spare = module;  // another thread got there first
    } else {
      gHtmlHelp = HtmlHelpControl{module, entry, entry ? 0 : 1};
    }
    kept = gHtmlHelp.entry;
  }
  if (spare) FreeLibrary(spare);
  return kept;
}
}  // namespace

HWND CallHtmlHelp(HWND caller, const WCHAR* helpFile, UINT command, DWORD_PTR data) {
  HTMLHELPW_PROC entry = HtmlHelpEntry();
  return entry ? entry(caller, helpFile, command, data) : nullptr;
}

void ReleaseHtmlHelp() {
  HMODULE module = nullptr;
  {
    std::lock_guard<std::mutex> hold(gHtmlHelpLock);
    module = gHtmlHelp.module;
    gHtmlHelp = HtmlHelpControl{};
  }
  if (module) FreeLibrary(module);
}
