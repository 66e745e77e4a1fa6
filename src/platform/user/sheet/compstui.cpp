// The built-in "compstui.dll": runs a printer driver's sheet UI function through its reasons
// and shows the pages it adds in the one sheet frame. Every call the UI makes of the sheet
// function is logged with its answer, for tests and the host.
#include <mutex>
#include <set>

#include "sheet_host.h"
#include "user/companions/builtin_exports.h"
#include "winsub/errors.h"

namespace {
// One call's state. It lives on the stack of CompstuiCommonPropertySheetUIW, and its address is
// the handle the UI passes back to ComPropSheet.
struct ComSheet {
  PFNPROPSHEETUI ui = nullptr;
  PROPSHEETUI_INFO info{};
  std::vector<HPROPSHEETPAGE> pages;
  // The caller's variable, which may be null; SetResult writes through it.
  LPDWORD result = nullptr;
};

// The lock guards both the live set and the log. It is not recursive, and the UI can call back
// into ComPropSheet, so it must not be held while the UI or a page callback runs.
struct ComState {
  std::mutex lock;
  std::set<ComSheet*> live;
  std::vector<winsub::controls::ComPropSheetCall> log;
};
ComState& State() {
  static ComState state;
  return state;
}

// The handle is only compared with the live set, not dereferenced, so a value that is not
// registered gives null.
ComSheet* FindSheet(HANDLE handle) {
  ComState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  auto* sheet = static_cast<ComSheet*>(handle);
  return state.live.count(sheet) != 0 ? sheet : nullptr;
}

void Log(UINT function, LPARAM lParam1, LPARAM lParam2, LONG_PTR answer) {
  ComState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.log.push_back({function, lParam1, lParam2, answer});
}

// Calls nest: a UI that sets a result during INIT is entered again with SET_RESULT. Putting the
// earlier reason back lets the outer call still read INIT afterwards.
LONG CallWithReason(ComSheet* sheet, WORD reason, LPARAM lParam) {
  WORD before = sheet->info.Reason;
  sheet->info.Reason = reason;
  LONG answer = sheet->ui(&sheet->info, lParam);
  sheet->info.Reason = before;
  return answer;
}

// A result the UI sets is the sheet's final status and goes back to the UI as SET_RESULT.
LONG_PTR SetResult(ComSheet* sheet, LPARAM setHandle, LPARAM result) {
  if (sheet->result != nullptr) *sheet->result = static_cast<DWORD>(result);
  SETRESULT_INFO info{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(setHandle), result};
  CallWithReason(sheet, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&info));
  return 1;
}

// Zero means refusal: an unknown handle, a page that is not live or a function not handled here.
// An added page is answered with its own handle.
LONG_PTR Dispatch(ComSheet* sheet, UINT function, LPARAM lParam1, LPARAM lParam2) {
  if (sheet == nullptr) return 0;
  if (function == CPSFUNC_ADD_HPROPSHEETPAGE) {
    auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
    if (!winsub::sheet::IsLivePage(page)) return 0;
    sheet->pages.push_back(page);
    return lParam1;
  }
  if (function == CPSFUNC_SET_RESULT) return SetResult(sheet, lParam1, lParam2);
  return 0;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  LONG_PTR answer = Dispatch(FindSheet(handle), function, lParam1, lParam2);
  // Logged after the dispatch, so calls the UI makes while handling SET_RESULT appear before the
  // call that caused them.
  Log(function, lParam1, lParam2, answer);
  return answer;
}

// The UI's pages are compstui's once added: they go when the sheet does.
void Finish(ComSheet* sheet, LPARAM closedByButton) {
  // DESTROY goes out while the sheet is still registered, so the UI can still call the sheet
  // function; a page added even now is destroyed by the loop below.
  CallWithReason(sheet, PROPSHEETUI_REASON_DESTROY, closedByButton);
  for (HPROPSHEETPAGE page : sheet->pages) DestroyPropertySheetPage(page);
  ComState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.live.erase(sheet);
}

LONG ShowSheet(ComSheet* sheet, HWND owner) {
  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  header.hWndParent = owner;
  CallWithReason(sheet, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));
  winsub::sheet::SheetRequest request;
  request.owner = owner;
  request.caption = header.pTitle;
  if (header.Flags & PSUIHDRF_NOAPPLYNOW) request.flags |= PSH_NOAPPLYNOW;
  if (header.Flags & PSUIHDRF_PROPTITLE) request.flags |= PSH_PROPTITLE;
  // A copy: pages added once the sheet is up are not shown, though Finish still destroys them.
  request.pages = sheet->pages;
  INT_PTR shown = winsub::sheet::RunSheet(request);
  if (shown < 0) return ERR_CPSUI_GETLASTERROR;
  // RunSheet gives 1 once an apply has succeeded, so Apply followed by Cancel still counts as
  // CPSUI_OK.
  LONG status = shown > 0 ? CPSUI_OK : CPSUI_CANCEL;
  SETRESULT_INFO info{sizeof(SETRESULT_INFO), 0, sheet, status};
  CallWithReason(sheet, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&info));
  return status;
}
}  // namespace

namespace winsub::internal {
LONG WINAPI CompstuiCommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI ui, LPARAM lParam, LPDWORD result) {
  if (ui == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  ComSheet sheet;
  sheet.ui = ui;
  sheet.result = result;
  sheet.info.cbSize = sizeof(PROPSHEETUI_INFO);
  sheet.info.Version = PROPSHEETUI_INFO_VERSION;
  sheet.info.Flags = PSUIINFO_UNICODE;
  sheet.info.hComPropSheet = &sheet;
  sheet.info.pfnComPropSheet = &ComPropSheet;
  sheet.info.lParamInit = lParam;
  {
    ComState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Must come before INIT, when the UI adds its pages; FindSheet would otherwise turn them away.
    state.live.insert(&sheet);
  }
  LONG init = CallWithReason(&sheet, PROPSHEETUI_REASON_INIT, lParam);
  LONG status = ERR_CPSUI_GETLASTERROR;
  if (init > 0 && !sheet.pages.empty()) status = ShowSheet(&sheet, owner);
  // CPSUI_OK (1) and CPSUI_CANCEL (0) both pass 1; the negative error status passes 0, also when
  // INIT failed or added no pages.
  Finish(&sheet, status >= 0 ? 1 : 0);
  return status;
}
}  // namespace winsub::internal

namespace winsub::controls {
// Returns a copy taken under the lock, so later calls do not change what the caller holds.
std::vector<ComPropSheetCall> ComPropSheetLog() {
  ComState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.log;
}
void ResetComPropSheetLog() {
  ComState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.log.clear();
}
}  // namespace winsub::controls
