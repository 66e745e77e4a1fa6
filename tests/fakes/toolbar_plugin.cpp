// Stands for the toolbar (tint-block) plug-in a device sheet may host. Its state is in machine
// settings, read on every call:
//   fake.tb.fail.<slot>  a result that slot answers instead of working: interface, create, page
//   fake.tb.log          one line per call: "interface <version> <result>", "create", "page"
//                        followed by the start record ("<size> <printer> <may change>
//                        <colour> <authentication> <v0> <v1> <v2> <kind> <revision>"),
//                        "destroy", "dispose"
// CreatePage hands out a page of template 100 of this module, which has none: the page is
// for adding to a sheet, not for showing.
#include "kolt/toolbar_plugin.h"

#include <cstdint>
#include <string>

#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/prsht.h"
#include "winsub/wtext.h"

namespace {
using winsub::machine::GetSetting;
using winsub::machine::SetSetting;

constexpr WORD kPageTemplate = 100;
constexpr DWORD kRefused = 50;  // ERROR_NOT_SUPPORTED: a version this plug-in does not give
HINSTANCE gModule = nullptr;
int gObject = 0;  // what Create hands out

void Log(const std::string& line) { SetSetting("fake.tb.log", GetSetting("fake.tb.log", "") + line + "\n"); }

DWORD Failure(const char* slot) {
  return static_cast<DWORD>(winsub::machine::GetSettingInt(std::string("fake.tb.fail.") + slot, 0));
}

INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

DWORD Create(void** object) {
  Log("create");
  if (DWORD failure = Failure("create")) return failure;
  *object = &gObject;
  return 0;
}

DWORD Destroy(void*) {
  Log("destroy");
  return 0;
}

DWORD CreatePage(const ToolbarStartRecord* record, HPROPSHEETPAGE* page, void*) {
  std::string line = "page";
  if (record) {
    line += " " + std::to_string(record->size) + " " +
            winsub::Utf16ToUtf8(record->printerName ? record->printerName : u"") + " " +
            std::to_string(record->mayChangePrinter) + " " + std::to_string(record->colour) + " " +
            std::to_string(record->authenticationMode);
    for (uint16_t value : record->modelValues) line += " " + std::to_string(value);
    line += " " + std::to_string(record->kind) + " " + std::to_string(record->revision);
  }
  Log(line);
  if (DWORD failure = Failure("page")) return failure;
  PROPSHEETPAGEW made{};
  made.dwSize = sizeof made;
  made.hInstance = gModule;
  made.pszTemplate = MAKEINTRESOURCEW(kPageTemplate);
  made.pfnDlgProc = PageProc;
  *page = CreatePropertySheetPageW(&made);
  return *page ? 0 : 1;
}

ToolbarInterface gInterface = {nullptr, Create, Destroy, CreatePage};
}  // namespace

extern "C" {
__attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gModule = module;
  return TRUE;
}

__attribute__((visibility("default"))) DWORD TBUIGetInterface(DWORD version, ToolbarInterface** result) {
  DWORD answer = Failure("interface");
  if (!answer && version != kToolbarInterfaceVersion) answer = kRefused;
  Log("interface " + std::to_string(version) + " " + std::to_string(answer));
  if (answer) return answer;
  *result = &gInterface;
  return 0;
}

__attribute__((visibility("default"))) void TBUIDisposeInterface(ToolbarInterface*) { Log("dispose"); }
}
